#include "platform/audio/audio_backend.h"
#include "platform/core/world.h"

namespace fps {

namespace {
struct AudioSystem final : WorldSystem {
    SilentAudioBackend silent;
    AudioBackend* output = &silent;
};

AudioSystem& AudioIn(std::unique_ptr<WorldSystem>& system) {
    if (!system) system = std::make_unique<AudioSystem>();
    return static_cast<AudioSystem&>(*system);
}
}  // namespace

AudioBackend& World::audio() {
    return *AudioIn(slot(SystemSlot::Audio)).output;
}

SilentAudioBackend* World::silentAudio() {
    return &AudioIn(slot(SystemSlot::Audio)).silent;
}

void World::SetAudioBackend(AudioBackend* backend) {
    AudioSystem& audio = AudioIn(slot(SystemSlot::Audio));
    audio.output = backend ? backend : &audio.silent;
}

}  // namespace fps
