#include "platform/render/soldier_figure.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "platform/render/gun_models.h"

namespace fps {

namespace {

constexpr Color kBoots{0.12f, 0.1f, 0.08f, 1};
constexpr Color kGun{0.13f, 0.13f, 0.14f, 1};
constexpr Color kShadow{0, 0, 0, 0.35f};

constexpr float kStandardHeight = 1.8f;  // the proportions below are for a figure this tall
constexpr float kDegrees = 0.0174533f;

// A block in a figure's space, placed by a matrix that also carries the figure's place.
class Builder {
public:
    Builder(RenderScene& out, const glm::mat4& root)
        : boxes_(Prepared(out).BatchFor(MeshKey{MeshKind::Box}, Material::Lit).instances),
          spheres_(out.BatchFor(MeshKey{MeshKind::Sphere}, Material::Lit).instances),
          root_(root) {}

    void Box(const glm::mat4& local, Vec3 size, Color color) {
        boxes_.push_back({root_ * glm::scale(local, size), color});
    }
    void Ball(Vec3 centre, Vec3 radii, Color color) {
        spheres_.push_back(
            {root_ * glm::scale(glm::translate(glm::mat4(1.0f), centre), radii), color});
    }
    // a limb from one joint to the next, `thickness` across
    void Limb(Vec3 from, Vec3 to, Vec2 thickness, Color color) {
        const Vec3 along = to - from;
        const float length = glm::length(along);
        if (length < 1e-4f) return;
        const Quat turn(math::kUp, along / length);
        glm::mat4 local = glm::mat4_cast(turn);
        local[3] = glm::vec4((from + to) * 0.5f, 1);
        Box(local, {thickness.x, length, thickness.y}, color);
    }

private:
    // every batch the figure adds to made before any is held: a new batch moves the others
    static RenderScene& Prepared(RenderScene& out) {
        out.BatchFor(MeshKey{MeshKind::Box}, Material::Lit);
        out.BatchFor(MeshKey{MeshKind::Sphere}, Material::Lit);
        out.BatchFor(MeshKey{MeshKind::Disc}, Material::Mark);
        return out;
    }

    std::vector<Instance>& boxes_;
    std::vector<Instance>& spheres_;
    glm::mat4 root_;
};

// turns about the figure's side axis: positive swings a limb forward (towards +z)
Vec3 Swing(Vec3 v, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {v.x, v.y * c - v.z * s, v.y * s + v.z * c};
}

Color Darker(Color c, float by) {
    return {c.r * by, c.g * by, c.b * by, c.a};
}

}  // namespace

FigureLook LookOf(Color uniform) {
    return {uniform, Darker(uniform, 0.55f)};
}

void AddSoldierFigure(RenderScene& out, Vec3 base, Quat heading, float height,
                      const FigureLook& look, const FigureMotion& motion) {
    const float scale = height / kStandardHeight;
    const float fall = std::clamp(motion.fall, 0.0f, 1.0f);
    // falling: it tips back about its heels, ending on its back just above the ground
    const float tip = fall * fall * 90 * kDegrees;
    glm::mat4 root = glm::translate(glm::mat4(1.0f), base + Vec3{0, 0.12f * scale * fall, 0}) *
                     glm::mat4_cast(heading);
    if (fall > 0) root = root * glm::rotate(glm::mat4(1.0f), tip, Vec3{-1, 0, 0});
    root = glm::scale(root, Vec3(scale));
    Builder figure(out, root);

    // the walk cycle: legs swing wider and knees bend deeper the faster the gait
    const float gait = std::clamp(motion.gait, 0.0f, 2.0f);
    const float moving = std::min(gait, 1.0f), running = std::max(gait - 1, 0.0f);
    const float swing = (28 * moving + 17 * running) * kDegrees;
    const float knee = (30 * moving + 40 * running) * kDegrees;
    const float phase = motion.stride;
    const float bob = -0.03f * moving * std::abs(std::cos(phase)) - 0.04f * running;
    const Vec3 hips{0, 0.93f + bob, 0};

    for (int side = -1; side <= 1; side += 2) {
        const float legPhase = side < 0 ? phase : phase + 3.14159265f;
        const float thigh = swing * std::sin(legPhase);
        // the knee bends as the leg comes forward, straight while it bears the weight
        const float bend = knee * std::max(0.0f, std::cos(legPhase));
        const Vec3 hip = hips + Vec3{0.1f * side, 0, 0};
        const Vec3 kneeAt = hip + Swing({0, -0.44f, 0}, thigh);
        const Vec3 ankle = kneeAt + Swing({0, -0.42f, 0}, thigh - bend);
        figure.Limb(hip, kneeAt, {0.15f, 0.17f}, look.uniform);
        figure.Limb(kneeAt, ankle, {0.12f, 0.13f}, look.uniform);
        glm::mat4 boot = glm::translate(glm::mat4(1.0f), ankle + Vec3{0, -0.03f, 0.05f});
        figure.Box(boot, {0.12f, 0.08f, 0.26f}, kBoots);
    }

    // the upper body leans into a run and jerks back when struck
    const float lean = (4 * moving + 10 * running - 16 * motion.flinch) * kDegrees;
    const glm::mat4 upper = glm::rotate(glm::translate(glm::mat4(1.0f), hips), lean, Vec3{1, 0, 0});
    auto inUpper = [&](Vec3 p) { return Vec3(upper * glm::vec4(p, 1)); };
    figure.Box(glm::translate(upper, {0, 0.04f, 0}), {0.34f, 0.16f, 0.2f}, look.uniform);
    figure.Box(glm::translate(upper, {0, 0.3f, 0}), {0.4f, 0.44f, 0.24f}, look.uniform);
    figure.Box(glm::translate(upper, {0, 0.36f, 0.01f}), {0.42f, 0.26f, 0.27f}, look.gear);
    const Vec3 head = inUpper({0, 0.68f, 0.01f});
    figure.Ball(head, {0.1f, 0.12f, 0.11f}, kSkinColour);
    figure.Ball(head + Vec3{0, 0.05f, -0.005f}, {0.125f, 0.085f, 0.135f}, look.gear);

    // the gun: lowered across the body at ease, at the shoulder to shoot, kicked by a shot
    const float aim = std::clamp(motion.aim, 0.0f, 1.0f);
    const float kick = std::clamp(motion.recoil, 0.0f, 1.0f);
    const Vec3 grip = inUpper(Vec3{0.1f, 0.2f + 0.22f * aim, 0.22f + 0.06f * aim - 0.06f * kick});
    const float pitch = (-25 * (1 - aim) + 10 * kick) * kDegrees;
    glm::mat4 gun = glm::rotate(glm::translate(glm::mat4(1.0f), grip), lean - pitch, {1, 0, 0});
    figure.Box(glm::translate(gun, {0, 0.03f, 0.17f}), {0.06f, 0.09f, 0.72f}, kGun);
    figure.Box(glm::translate(gun, {0, -0.06f, 0.12f}), {0.04f, 0.13f, 0.06f}, kGun);
    const Vec3 foreGrip = Vec3(gun * glm::vec4(0, 0, 0.32f, 1));

    // both hands on the gun: the right at the grip, the left under the barrel
    for (int side = -1; side <= 1; side += 2) {
        const Vec3 shoulder = inUpper({0.25f * side, 0.47f, 0});
        const Vec3 hand = side > 0 ? grip : foreGrip;
        const Vec3 elbow =
            (shoulder + hand) * 0.5f + Vec3(upper * glm::vec4(0.09f * side, -0.14f, -0.03f, 0));
        figure.Limb(shoulder, elbow, {0.11f, 0.11f}, look.uniform);
        figure.Limb(elbow, hand, {0.09f, 0.09f}, look.uniform);
    }

    // the shadow at its feet follows its body down, stretched along where it lies
    const Vec3 behind = heading * Vec3{0, 0, -0.8f * scale * std::sin(tip)};
    const glm::mat4 shadow = glm::translate(glm::mat4(1.0f), base + behind + Vec3{0, 0.02f, 0}) *
                             glm::mat4_cast(heading);
    out.BatchFor(MeshKey{MeshKind::Disc}, Material::Mark)
        .instances.push_back(
            {glm::scale(shadow, 0.45f * scale * Vec3{1, 1, 1 + 1.2f * std::sin(tip)}), kShadow});
}

}  // namespace fps
