/*
 * Plays named clips by advancing one state per clip and writing the curves' values into a
 * transform or into float fields. Update moves time and fades forward, then Apply sorts the
 * enabled states by layer, Draw samples the curves, and Write stores each value through a binding
 * cached on the curve. Play and CrossFade only change states, except that Play also applies them
 * at once. The states pair with the clips by name, and are built by Start or by the first State
 * lookup.
 */
#include "platform/animation/animation.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/reflect/type_registry.h"

namespace fps {

// Needs keys in ascending time. The search stops at the first key at or after `time`: with keys
// (0, 0) and (2, 10), time 0.5 gives 0 + 10 * 0.5 / 2 = 2.5. Two keys at the same time make a
// step: the first value holds at that moment, and the second starts the next segment.
float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    if (time <= keys.front().x) return keys.front().y;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (time <= keys[i].x) {
            const Vec2& a = keys[i - 1];
            const Vec2& b = keys[i];
            float span = b.x - a.x;
            return span > 0 ? a.y + (b.y - a.y) * (time - a.x) / span : b.y;
        }
    }
    return keys.back().y;
}

// Play, CrossFade and Stop are each registered twice, so a call by name may leave out the clip or
// the fade length.
void Animation::Describe(Builder<Animation>& type) {
    type.Field("clips", &Animation::clips)
        .Field("clip", &Animation::clip)
        .Field("playAutomatically", &Animation::playAutomatically)
        .Field("wrapMode", &Animation::wrapMode)
        .Field("defaultFadeLength", &Animation::defaultFadeLength)
        .ReadOnly("isPlaying", &Animation::isPlaying)
        .ReadOnly("playingClips", &Animation::PlayingClips)
        .Operation("Play", &Animation::Play)
        .Operation("Play", &Animation::PlayDefault)
        .Operation("CrossFade", &Animation::CrossFade)
        .Operation("CrossFade", &Animation::CrossFadeDefault)
        .Operation("Stop", &Animation::Stop)
        .Operation("Stop", &Animation::StopClip);
}

void Animation::EnsureStates() {
    // Only a changed number of clips rebuilds the states. A rebuild resets speeds, layers and
    // playback, and invalidates pointers that State returned earlier.
    if (states_.size() == clips.size()) return;
    states_.clear();
    states_.reserve(clips.size());
    // There can be no more playing states than clips, so Apply never has to grow this list during
    // a frame.
    drawOrder_.reserve(clips.size());
    for (const AnimationClip& source : clips) {
        AnimationState state;
        state.name = source.name;
        state.length = source.length;
        state.wrapMode = source.wrapMode;
        states_.push_back(state);
    }
}

void Animation::Start() {
    EnsureStates();
    // Found once here, each binding keeps its room: the first play of a clip mid-fight (the
    // walker's camera bob) then only refreshes it, and allocates nothing.
    for (const AnimationClip& source : clips)
        for (const AnimationCurve& curve : source.curves)
            BindingOf(curve, world().sceneEpoch());
    if (playAutomatically && !clip.empty()) Play(clip);
}

const AnimationClip* Animation::FindClip(std::string_view name) const {
    for (const AnimationClip& candidate : clips) {
        if (candidate.name == name) return &candidate;
    }
    return nullptr;
}

AnimationState* Animation::State(std::string_view name) {
    EnsureStates();
    // With duplicate names the first state wins, just as FindClip returns the first clip, so both
    // lookups agree.
    for (AnimationState& state : states_) {
        if (state.name == name) return &state;
    }
    return nullptr;
}

float Animation::ClipLength(std::string_view name) const {
    const AnimationClip* found = FindClip(name);
    return found ? found->length : 0.0f;
}

WrapMode Animation::ModeOf(const AnimationState& state) const {
    return state.wrapMode == WrapMode::Default ? wrapMode : state.wrapMode;
}

bool Animation::Play(std::string name) {
    AnimationState* target = State(name);
    if (!target) {
        Log::Error("animation on '{}' has no clip '{}'", gameObject().Path(), name);
        return false;
    }
    // The others of the layer are cut off without a fade, and clips on other layers keep running.
    for (AnimationState& state : states_) {
        if (&state != target && state.layer == target->layer) {
            state.enabled = false;
            state.weight = state.targetWeight = 0;
        }
    }
    target->enabled = true;
    target->time = 0;
    target->weight = target->targetWeight = 1;
    target->fadeSpeed = 0;
    // Writes the pose at time 0 now, instead of leaving the old one until the next Update.
    Apply();
    return true;
}

void Animation::CrossFade(std::string name, float fadeLength) {
    AnimationState* target = State(name);
    if (!target) {
        Log::Error("animation on '{}' has no clip '{}'", gameObject().Path(), name);
        return;
    }
    // Weight per second: a fade of 0.25 s gives 4, so a frame of 0.05 s moves the weight by 0.2. A
    // length of zero or less gets a rate so high that the next Update with any time step finishes
    // the fade.
    float speed = fadeLength > 0 ? 1.0f / fadeLength : 1e9f;
    for (AnimationState& state : states_) {
        if (&state == target || state.layer != target->layer || !state.enabled) continue;
        state.targetWeight = 0;
        state.fadeSpeed = speed;
    }
    // A clip that is already playing keeps its time and weight, so repeating the call each frame
    // does not restart it.
    if (!target->enabled) {
        target->enabled = true;
        target->time = 0;
        target->weight = 0;
    }
    target->targetWeight = 1;
    target->fadeSpeed = speed;
}

void Animation::Stop() {
    for (AnimationState& state : states_) {
        state.enabled = false;
        state.time = 0;
        state.weight = 0;
    }
}

void Animation::StopClip(std::string name) {
    if (AnimationState* state = State(name)) {
        state->enabled = false;
        state->time = 0;
        state->weight = 0;
    }
}

bool Animation::isPlaying() const {
    // Being const, this cannot build the states, so it answers false until they exist.
    for (const AnimationState& state : states_) {
        if (state.enabled) return true;
    }
    return false;
}

std::vector<std::string> Animation::PlayingClips() const {
    std::vector<std::string> names;
    for (const AnimationState& state : states_) {
        if (state.enabled) names.push_back(state.name);
    }
    return names;
}

bool Animation::IsPlaying(std::string_view name) const {
    for (const AnimationState& state : states_) {
        if (state.name == name) return state.enabled;
    }
    return false;
}

// The order matters: time and fades first, then the pose, and finished clips are switched off
// last.
void Animation::Update() {
    if (states_.empty()) return;
    float dt = world().time().deltaTime;
    for (AnimationState& state : states_) {
        if (!state.enabled) continue;
        state.time += dt * state.speed;
        if (state.fadeSpeed > 0) {
            state.weight =
                math::MoveTowards(state.weight, state.targetWeight, state.fadeSpeed * dt);
            // A speed of zero marks the fade as done; the equality test relies on MoveTowards
            // landing exactly on the target.
            if (state.weight == state.targetWeight) state.fadeSpeed = 0;
            // Ends a clip that has faded out. One fading in from 0 survives because its target
            // weight is 1.
            if (state.weight <= 0 && state.targetWeight <= 0) state.enabled = false;
        }
    }
    Apply();
    for (AnimationState& state : states_) {
        if (!state.enabled) continue;
        WrapMode mode = ModeOf(state);
        // Checked after Apply so that the last pose is written: a 1 s clip at time 1.02 is sampled
        // at 1, then disabled. Default remains here only if the component's mode is Default too,
        // and it then ends like Once. ClampForever stays enabled and keeps writing its end pose.
        if ((mode == WrapMode::Once || mode == WrapMode::Default) && state.time >= state.length) {
            state.enabled = false;
            state.time = 0;
            state.weight = 0;
        }
    }
}

namespace {
// The state's own time runs on unwrapped, and only the sampled time is folded into the clip. Once,
// Default and ClampForever hold at the end: 3.2 in a 3 s clip samples 3.
float SampleTime(const AnimationState& state, WrapMode mode) {
    if (state.length <= 0) return 0;
    switch (mode) {
        case WrapMode::Loop:
            return math::Repeat(state.time, state.length);
        case WrapMode::PingPong:
            return math::PingPong(state.time, state.length);
        default:
            return std::min(state.time, state.length);
    }
}

/// Finds what `target` names below `owner`: a transform channel, or a float field found by
/// reflection; Channel::None when it names neither.
void Bind(GameObject& owner, const std::string& target, CurveBinding& binding) {
    static constexpr std::string_view channels[] = {"localPosition", "localEulerAngles",
                                                    "localScale"};
    static constexpr CurveBinding::Channel kinds[] = {CurveBinding::Channel::Position,
                                                      CurveBinding::Channel::EulerAngles,
                                                      CurveBinding::Channel::Scale};
    binding.channel = CurveBinding::Channel::None;
    binding.field = nullptr;
    // The last dot splits off the field or axis, so "localPosition.y" gives "localPosition" and
    // axis 1. A target without a dot stays unbound.
    std::size_t dot = target.rfind('.');
    if (dot == std::string::npos) return;
    std::string_view head(target.data(), dot);
    std::string_view tail(target.data() + dot + 1, target.size() - dot - 1);
    for (std::size_t i = 0; i < std::size(channels); ++i) {
        // The whole head must match, so these channels reach only the owner's transform, not one
        // named by a child path.
        if (head != channels[i] || tail.size() != 1 || tail[0] < 'x' || tail[0] > 'z') continue;
        binding.channel = kinds[i];
        binding.axis = tail[0] - 'x';
        return;
    }
    // "Child/Path:Type.field" or "Type.field"
    GameObject* object = &owner;
    std::string_view typeName = head;
    if (std::size_t colon = head.rfind(':'); colon != std::string_view::npos) {
        object = owner.FindChild(head.substr(0, colon));
        typeName = head.substr(colon + 1);
        if (!object) return;
    }
    for (const auto& component : object->components()) {
        const TypeInfo* type = component->type();
        // The first component of the type decides: if it lacks a float field of that name, later
        // ones of the same type are not tried.
        if (!type || type->name != typeName) continue;
        const FieldInfo* field = type->FindField(tail);
        if (field && field->floatAddress) {
            // A raw address inside the component, valid only while that component lives; this is
            // why a new scene epoch forces a rebind.
            binding.field = field->floatAddress(static_cast<void*>(component.get()));
            binding.channel = CurveBinding::Channel::Field;
        }
        return;
    }
}
}  // namespace

void Animation::Apply() {
    // Layer by layer from the lowest, so a clip of a higher layer ("shoot" over the walk cycle
    // on layer -1) writes last and plays over what lies beneath it; in list order within a
    // layer. There are a handful of clips: the playing ones are put in that order by insertion.
    const std::uint64_t scene = world().sceneEpoch();
    drawOrder_.clear();
    for (const AnimationState& state : states_) {
        if (!state.enabled || state.weight <= 0) continue;
        drawOrder_.push_back(&state);
        // The strict comparison keeps list order among equal layers: layers 0, -1, 0 become -1, 0,
        // 0, with the two zeros in their original order.
        for (auto at = drawOrder_.end() - 1;
             at != drawOrder_.begin() && (*(at - 1))->layer > state.layer; --at)
            std::swap(*at, *(at - 1));
    }
    for (const AnimationState* state : drawOrder_)
        Draw(*state, scene);
}

void Animation::Draw(const AnimationState& state, std::uint64_t scene) {
    const AnimationClip* source = FindClip(state.name);
    if (!source) return;
    float t = SampleTime(state, ModeOf(state));
    for (const AnimationCurve& curve : source->curves) {
        // blends towards the clip by its weight, so a cross-fade moves smoothly
        Write(BindingOf(curve, scene), curve.Evaluate(t) * state.weight);
    }
}

const CurveBinding& Animation::Rebind(const AnimationCurve& curve, std::uint64_t scene) {
    CurveBinding& binding = curve.binding;
    // The key is stored whatever Bind finds, so a target that names nothing is cached as None and
    // not searched for again until the epoch, player or target changes.
    binding.player = this;
    binding.scene = scene;
    binding.target = curve.target;
    Bind(gameObject(), curve.target, binding);
    return binding;
}

void Animation::Write(const CurveBinding& binding, float value) {
    Transform& transform = gameObject().transform();
    // The transform is set as a whole vector, so the current one is read and a single axis
    // replaced; separate x and y curves thus do not undo each other.
    const auto with = [&](Vec3 channel) {
        channel[binding.axis] = value;
        return channel;
    };
    switch (binding.channel) {
        case CurveBinding::Channel::None:
            return;
        case CurveBinding::Channel::Position:
            transform.SetLocalPosition(with(transform.localPosition()));
            return;
        case CurveBinding::Channel::EulerAngles:
            transform.SetLocalEulerAngles(with(transform.localEulerAngles()));
            return;
        case CurveBinding::Channel::Scale:
            transform.SetLocalScale(with(transform.localScale()));
            return;
        case CurveBinding::Channel::Field:
            *binding.field = value;
            return;
    }
}

}  // namespace fps
