#include "platform/kit/pickup_use.h"

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace fps {

void ShowPickupTaken(Component& pickup, const AudioClip& sound) {
    if (sound) {
        if (AudioSource* source = pickup.gameObject().GetComponent<AudioSource>())
            source->PlayOneShot(sound, 1.0f);
    }
    pickup.gameObject().SetActive(false);
}

}  // namespace fps
