#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/core/component.h"

namespace fps {

/// The playing state of one clip on an Animation component.
struct AnimationState {
    std::string name;
    float time = 0;    ///< seconds into the clip
    float speed = 1;   ///< playback speed
    float weight = 0;  ///< [0, 1]
    int layer = 0;     ///< a cross-fade fades out only the clips of its own layer
    WrapMode wrapMode = WrapMode::Default;
    bool enabled = false;
    float length = 0;

    float targetWeight = 0;
    float fadeSpeed = 0;  ///< weight per second towards targetWeight
};

/// The legacy animation component: named clips played, stopped and cross-faded; each frame the
/// playing clips write their curves into the animated fields. Runs on game time.
///
/// Each clip has a state (State(name)) with its own speed, wrap mode and layer. Play and
/// CrossFade stop or fade out only the clips of the same layer, and the clips of a higher layer
/// write after those of lower ones, so a one-shot clip on a higher layer plays over a walk
/// cycle on a lower one and a cross-fade within the cycle leaves it running. `wrapMode` is the
/// mode of every clip whose own mode is Default.
class Animation final : public Component {
public:
    std::vector<AnimationClip> clips;
    std::string clip;  ///< the default clip
    bool playAutomatically = true;
    WrapMode wrapMode = WrapMode::Once;  ///< used by clips whose own mode is Default
    float defaultFadeLength = 0.3f;      ///< seconds, when a cross-fade names none

    static void Describe(Builder<Animation>& type);

    void Start() override;
    void Update() override;

    /// Plays a clip from its start, stopping the others of its layer; false for an unknown clip.
    bool Play(std::string name);
    bool PlayDefault() { return Play(clip); }
    /// Fades the clip in and the others of its layer out over `fadeLength` seconds.
    void CrossFade(std::string name, float fadeLength);
    void CrossFadeDefault(std::string name) { CrossFade(std::move(name), defaultFadeLength); }
    void Stop();
    void StopClip(std::string name);

    /// Whether any clip is playing.
    bool isPlaying() const;
    bool IsPlaying(std::string_view name) const;
    /// The names of the clips playing (fading ones included), in clip order; for scripts.
    std::vector<std::string> PlayingClips() const;
    /// The state of a clip, for its speed, layer and wrap mode; null for an unknown clip.
    AnimationState* State(std::string_view name);
    float ClipLength(std::string_view name) const;
    const AnimationClip* FindClip(std::string_view name) const;

private:
    void EnsureStates();
    void Apply();
    /// Writes one playing clip's curves, weighted.
    void Draw(const AnimationState& state, std::uint64_t scene);
    /// What `curve` writes into, found again when the scene changed since it last was (an
    /// object or a component came or went) or the curve was given another target.
    /// `scene` is World::sceneEpoch, read once for all the curves a frame writes.
    const CurveBinding& BindingOf(const AnimationCurve& curve, std::uint64_t scene) {
        const CurveBinding& binding = curve.binding;
        if (binding.player == this && binding.scene == scene && binding.target == curve.target)
            return binding;
        return Rebind(curve, scene);
    }
    const CurveBinding& Rebind(const AnimationCurve& curve, std::uint64_t scene);
    void Write(const CurveBinding& binding, float value);
    WrapMode ModeOf(const AnimationState& state) const;

    std::vector<AnimationState> states_;
    std::vector<const AnimationState*> drawOrder_;  // this frame's playing states, by layer
};

}  // namespace fps
