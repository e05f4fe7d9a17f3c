#include "platform/audio/audio_backend.h"
#include "platform/core/world.h"
#include "platform/core/world_system.h"

namespace fps {

namespace {
struct AudioSystem final : WorldSystem {
    explicit AudioSystem(World& world) : world(world) {}
    // the sound follows the frame's moves, after the objects destroyed in it are gone
    void AfterDestroys() override { output->Update(world); }

    World& world;
    SilentAudioBackend silent;
    AudioBackend* output = &silent;
};

AudioSystem& AudioIn(World& world, std::unique_ptr<WorldSystem>& system) {
    if (!system) system = std::make_unique<AudioSystem>(world);
    return static_cast<AudioSystem&>(*system);
}
}  // namespace

AudioBackend& World::audio() {
    return *AudioIn(*this, slot(SystemSlot::Audio)).output;
}

SilentAudioBackend* World::silentAudio() {
    return &AudioIn(*this, slot(SystemSlot::Audio)).silent;
}

void World::SetAudioBackend(AudioBackend* backend) {
    AudioSystem& audio = AudioIn(*this, slot(SystemSlot::Audio));
    AudioBackend* next = backend ? backend : &audio.silent;
    // the listeners enabled so far are heard by the new output
    if (next != audio.output) next->TakeListenersFrom(*audio.output);
    audio.output = next;
}

}  // namespace fps
