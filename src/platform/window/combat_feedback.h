#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/render_scene.h"
#include "platform/window/scene_view.h"

namespace fps {

/// Seconds of game time the signs stay.
inline constexpr double kHitMarkerSeconds = 0.25;
inline constexpr double kKillMarkerSeconds = 0.6;
inline constexpr double kDamageFlashSeconds = 0.35;
inline constexpr double kDamageDirectionSeconds = 1.6;
inline constexpr double kOrderLineSeconds = 1.6;
/// Hit points below which the view's edges glow red.
inline constexpr float kLowHealth = 25;

/// What the view tells the player about the fight this frame: the signs over the 3D view,
/// worked out without a display so they can be checked.
struct FeedbackFrame {
    float hitMarker = 0;    ///< 1 right after a shot struck an NPC, fading to 0
    float killMarker = 0;   ///< the same after a shot killed one
    float damageFlash = 0;  ///< 1 right after the player lost hit points
    /// Where the last shot that struck the player came from: radians from straight ahead,
    /// positive to the right (so -pi/2 is the player's left), and how strongly to show it.
    float damageDirection = 0;
    float damageDirectionStrength = 0;
    bool lowHealth = false;
    float reloadProgress = -1;   ///< [0, 1] while reloading, negative otherwise
    float crosshairSpread = 0;   ///< 0 at rest; grows with moving and firing
    bool overEnemy = false;      ///< the crosshair rests on a hostile NPC
    bool crosshair = false;      ///< a camera view with a gun or weapon in hand
    bool scope = false;          ///< a raised scope fills the view
    std::string_view orderLine;  ///< "Following" or "Holding" when a friend took an order
    float orderLineStrength = 0;
};

/// Follows the fight from frame to frame to know when something happened (a hit, a drop in
/// hit points, an order taken); keep one per window.
class CombatFeedback {
public:
    /// Works out this frame's signs from what the window found of the kit's components and
    /// the view it was drawn from, at game time `now`.
    void Update(const SceneSubjects& subjects, const RenderView& view, double now);
    const FeedbackFrame& frame() const { return frame_; }

private:
    struct FriendMemory {
        std::uint64_t handle;
        bool following;
        bool seen;
    };

    void FollowShots(const SceneSubjects& subjects, double now);
    void FollowDamage(const SceneSubjects& subjects, double now);
    void FollowOrders(const SceneSubjects& subjects, double now);
    static bool OverEnemy(const SceneSubjects& subjects, const RenderView& view);

    FeedbackFrame frame_;
    double lastShot_ = -16, hitAt_ = -16, killAt_ = -16;
    double damageAt_ = -16;
    Vec3 damageFrom_{0.0f};
    bool damageFromKnown_ = false;
    float lastHitPoints_ = -1;
    bool wasReloading_ = false;
    double reloadStart_ = 0;
    float heat_ = 0;   // recent firing, decaying
    float speed_ = 0;  // the eye's speed over the ground, smoothed
    Vec3 lastEye_{0.0f};
    double lastUpdate_ = -1;
    std::vector<FriendMemory> friends_;
    std::string_view orderLine_;
    double orderAt_ = -16;
};

}  // namespace fps
