/*
 * Gives pickups a shared distance test and a shared way to disappear, as two independent functions
 * that keep no state.
 */
#include "platform/kit/pickup_use.h"

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/kit/player_vitals.h"

namespace fps {

bool PlayerWithin(const Component& pickup, const PlayerVitals* player, float radius) {
    if (!player) return false;
    const Vec3 offset = player->transform().position() - pickup.transform().position();
    // Comparing squares avoids a root: an offset of (3, 0, 4) gives 25, which a radius of 5 still
    // accepts.
    return glm::dot(offset, offset) <= radius * radius;
}

void ShowPickupTaken(Component& pickup, const AudioClip& sound) {
    if (sound) {
        if (AudioSource* source = pickup.gameObject().GetComponent<AudioSource>())
            source->PlayOneShot(sound, 1.0f);
    }
    pickup.gameObject().SetActive(false);
}

}  // namespace fps
