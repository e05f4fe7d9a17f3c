#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "per_item.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/sound_card/openal_output.h"
#include "support/test_world.h"

namespace fps {
namespace {

/// 100 NPCs walking round the listener between 3 and 30 m away, each with a footstep source
/// (a step every half second) and a voice (a line every 5 s), set as the AI sets them: fully
/// positional, 10 m, linear. The steps come in turn, so a frame has its share of new sounds and
/// more sounds want voices than there are. OpenAL Soft mixes to its null output.
class WalkingCrowd {
public:
    static constexpr int kNpcs = 100;

    WalkingCrowd() {
        setenv("ALSOFT_DRIVERS", "null", 1);
        std::string why;
        output_ = OpenAlOutput::Open(FPS_SOUND_BANK_DIR, why);
        if (!output_) throw std::runtime_error(why);
        World& world = env_.world();
        world.SetAudioBackend(output_.get());
        env_.Create("Ears")->AddComponent<AudioListener>();
        for (int i = 0; i < kNpcs; ++i) {
            Npc npc;
            npc.body = env_.Create("NPC" + std::to_string(i));
            npc.radius = 3.0f + 27.0f * static_cast<float>(i) / kNpcs;
            npc.footsteps = AddSource(*npc.body);
            npc.voice = AddSource(*npc.body);
            npcs_.push_back(npc);
        }
        for (int frame = 0; frame < 600; ++frame)
            Step();  // every clip read, every voice used
    }
    ~WalkingCrowd() { env_.world().SetAudioBackend(nullptr); }

    void Step() {
        ++frame_;
        for (int i = 0; i < kNpcs; ++i) {
            Npc& npc = npcs_[static_cast<std::size_t>(i)];
            const float angle =
                0.01f * static_cast<float>(frame_) + 0.0628f * static_cast<float>(i);
            npc.body->transform().SetPosition(
                {npc.radius * std::cos(angle), 0, npc.radius * std::sin(angle)});
            if ((frame_ + i) % 30 == 0) npc.footsteps->PlayOneShot(steps_[(frame_ / 30) % 2], 1);
            if ((frame_ + 3 * i) % 300 == 0) npc.voice->PlayOneShot(line_, 1);
        }
        env_.world().Step(1.0 / 60.0);
    }
    int voicesPlaying() const { return output_->voicesPlaying(); }

private:
    struct Npc {
        GameObject* body = nullptr;
        float radius = 0;
        AudioSource* footsteps = nullptr;
        AudioSource* voice = nullptr;
    };
    static AudioSource* AddSource(GameObject& body) {
        auto* source = body.AddComponent<AudioSource>();
        source->playOnAwake = false;
        source->spatialBlend = 1;
        source->dopplerLevel = 0;
        source->maxDistance = 10;
        source->rolloffMode = AudioRolloffMode::Linear;
        return source;
    }

    std::unique_ptr<OpenAlOutput> output_;  // outlives the world, whose sources it plays
    test::TestWorld env_;
    std::vector<Npc> npcs_;
    AudioClip steps_[2] = {{"Footstep1", 0.3f}, {"Footstep2", 0.3f}};
    AudioClip line_{"NPCTaunt1", 1.452f};
    long frame_ = 0;
};

// The sound of a frame with 100 NPCs walking and talking: their 200 sources' updates, the
// frame's new footsteps and lines, and the output following every voice and the listener.
void BM_AudioFrame100Npcs(benchmark::State& state) {
    WalkingCrowd crowd;
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state)
        crowd.Step();
    bench::ReportAllocationsPerFrame(state, before);
    state.counters["voices"] = crowd.voicesPlaying();
}
BENCHMARK(BM_AudioFrame100Npcs);

}  // namespace
}  // namespace fps
