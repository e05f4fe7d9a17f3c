#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/object.h"
#include "platform/render/debug_draw.h"
#include "platform/render/render_scene.h"
#include "platform/render/soldier_figure.h"
#include "platform/window/scene_view.h"

namespace fps {

class Collider;
class GameObject;
class ShotSource;
class World;

/// The colours the 3D view gives what it shows; tests and the screenshot check read them.
namespace scene_colors {
inline constexpr Color kWall{0.78f, 0.74f, 0.66f, 1};  ///< upright level geometry
inline constexpr Color kFloor{0.36f, 0.46f, 0.3f, 1};  ///< flat level geometry
inline constexpr Color kProp{0.62f, 0.45f, 0.26f, 1};  ///< small boxes: crates, barriers
inline constexpr Color kPickup{0.3f, 0.9f, 0.4f, 1};
inline constexpr Color kFriend{0.25f, 0.55f, 0.95f, 1};  ///< NPC of faction 1
inline constexpr Color kHostile{0.85f, 0.2f, 0.18f, 1};  ///< faction 2, or no faction
inline constexpr Color kRival{0.92f, 0.55f, 0.12f, 1};   ///< faction 3
inline constexpr Color kPlayer{0.3f, 0.5f, 0.7f, 1};     ///< the player's body in third person
inline constexpr Color kFlash{1, 1, 1, 1};               ///< a struck NPC, for a moment
}  // namespace scene_colors

/// Seconds of game time the effects last.
inline constexpr double kHitFlashSeconds = 0.15;
inline constexpr double kMuzzleFlashSeconds = 0.06;
inline constexpr double kTracerSeconds = 0.08;
inline constexpr std::size_t kMostImpactMarks = 48;
inline constexpr std::size_t kMostBodies = 64;  ///< fallen NPCs shown; the oldest go first
/// Aim fraction from which a raised scope fills the view (the held gun is not drawn).
inline constexpr float kScopeShownAt = 0.9f;

/// An object's handle as one number, to know it again from frame to frame (a new object in
/// a reused slot has another generation).
inline std::uint64_t HandleOf(const Object& object) {
    return (static_cast<std::uint64_t>(object.HandleIndex()) << 32) | object.HandleGeneration();
}

/// The faction an NPC's object declares: a registered int field named "factionNum" on any of
/// its components (1 friend, 2 and 3 hostile); 0 when none does.
int FactionOf(const World& world, const class GameObject& npc);
/// The colour of a faction's figures: friends blue, faction 3 orange, the rest red.
Color FactionColour(int faction);

/// Builds the 3D view of a running scene as a RenderScene, frame after frame. It remembers
/// what the effects need between frames (hit points for the hit flash, the last impacts), so
/// keep one per window.
class SceneRenderer {
public:
    /// Fills `out` for this frame from the scene's colliders and shot sources and what
    /// `subjects` says of the kit's components; `out` keeps its memory between calls.
    void Build(const World& world, const SceneSubjects& subjects, RenderScene& out);

    /// Draw what DebugDrawSource components report (the window's F4).
    bool debugDrawing = false;

private:
    struct Fallen {
        Ref<GameObject> body;  // the NPC's dead body, shown once the NPC is gone
        Quat heading{1, 0, 0, 0};
        float height = 0;
        Color color;
        double fellAt = 0;  // game time the fall began
        FigureMotion pose;  // how it stood when it fell
    };
    struct NpcMemory {
        std::uint64_t handle = 0;
        float hitPoints = 0;
        double flashUntil = -1;
        bool seen = true;
        Fallen last;  // its body and how it stood in the last frame
        Vec3 lastPosition{0.0f};
        float speed = 0;      // metres a second along the ground, smoothed
        FigureMotion motion;  // where it is in its movements
        double hitAt = -16;   // game time of the last drop in hit points
        double diedAt = -1;   // game time its hit points ran out; negative while alive
    };
    struct Impact {
        Vec3 point, normal;
        double time;
    };

    void Gather(const World& world);
    void AddLevel(RenderScene& out);
    void AddNpcs(const World& world, const SceneSubjects& subjects, RenderScene& out);
    NpcMemory& MemoryOf(const SceneSubjects::Npc& npc, std::size_t index);
    /// Moves a figure on in its movements from where it now stands, the gait its animation
    /// reports and the time of its last shot.
    void Animate(NpcMemory& memory, Vec3 position, SceneSubjects::Npc::Gait reported,
                 double shotTime, double now);
    void AddPlayer(const World& world, const SceneSubjects& subjects, RenderScene& out);
    void AddBodies(double now, RenderScene& out);
    void AddViewModel(const World& world, const SceneSubjects& subjects, RenderScene& out);
    void AddShots(const World& world, RenderScene& out);
    void AddDebug(RenderScene& out);

    std::vector<NpcMemory> npcs_;
    NpcMemory player_;       // the player's figure, seen from behind
    double lastBuild_ = -1;  // game time of the last frame built
    Vec3 muzzle_{0.0f};      // the held gun's muzzle in view space, where its tracers start
    std::vector<Fallen> bodies_;
    std::vector<Impact> impacts_;
    std::size_t nextImpact_ = 0;
    DebugDrawList debug_;
    // lists filled each frame, kept so a steady scene allocates nothing
    std::vector<const Collider*> colliders_;
    std::vector<const ShotSource*> shotSources_;
    std::vector<const DebugDrawSource*> debugSources_;
};

}  // namespace fps
