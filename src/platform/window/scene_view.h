#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/object.h"

namespace fps {

class Button;
class GameObject;
class Transform;
struct ShotTrace;
class World;

struct ViewRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool Contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

/// One thing to draw, in window pixels. Lines run from (x, y) to (x + w, y + h). A Clip keeps
/// what follows inside its rectangle; one of no width lifts it.
struct DrawCommand {
    enum class Kind { Fill, Outline, Line, Text, Clip };
    Kind kind = Kind::Fill;
    ViewRect rect;
    Color color;
    std::string text;  ///< for Text: drawn with the pixel font at `scale` pixels per font pixel
    int scale = 2;
};

/// A place that presses a button when clicked.
struct ClickTarget {
    ViewRect rect;
    Ref<Button> button;
};

/// What the view marks that only the game's components know. The window does not see those
/// components; the layer above it finds them (FindSceneSubjects, platform/scene_subjects.h).
struct SceneSubjects {
    /// The main camera's transform; null in scenes without a camera rig.
    const Transform* camera = nullptr;
    bool thirdPerson = false;  ///< the camera is behind the player: the player's body shows
    std::vector<const Transform*> players;
    struct Npc {
        const Transform* transform;
        bool alive;
        float hitPoints = 0;                   ///< a drop shows as a hit flash
        const GameObject* deadBody = nullptr;  ///< the hidden body it leaves where it falls
        int faction = 0;                       ///< 1 friend, 2 and 3 hostile, 0 unknown
        bool hostile = false;                  ///< it fights the player's side
        /// The gait its animation plays; Unknown where it has none. The figure also walks by
        /// how fast it really moves, so a gait that lags behind the motion still shows steps.
        enum class Gait : std::uint8_t { Unknown, Idle, Walk, Run } gait = Gait::Unknown;
        const ShotTrace* shot = nullptr;  ///< its gun's last shot, when it has a gun
        bool takesOrders = false;         ///< a friend the player can command
        bool following = false;           ///< it follows the player (else it holds)
    };
    std::vector<Npc> npcs;
    /// The player's weapon in hand, drawn in front of the camera in first person.
    struct Weapon {
        bool isMelee = false;
        float range = 100;      ///< metres: longer reach, longer barrel
        double shotTime = -16;  ///< game time of its last shot or swing
        std::string_view name;  ///< its object's name: which model is held ("Pistol", "M4", ...)
        float aimFraction = 0;  ///< 0 at the hip, 1 at the sights
        bool isReloading = false;
        float reloadTime = 0;  ///< seconds a reload takes
        /// What its last shot or swing struck: an NPC, and whether that NPC is now dead.
        bool struckNpc = false, killedNpc = false;
    };
    std::optional<Weapon> weapon;
    /// The player's hit points (the first player's), for the damage flash and the low-health
    /// warning.
    float playerHitPoints = 0, playerMaxHitPoints = 0;

    /// Empties the lists but keeps their memory.
    void Clear() {
        camera = nullptr;
        thirdPerson = false;
        players.clear();
        npcs.clear();
        weapon.reset();
        playerHitPoints = playerMaxHitPoints = 0;
    }
};

struct ViewFrame {
    std::vector<DrawCommand> commands;
    std::vector<ClickTarget> targets;
};

/// What the window shows of a running scene: on the left the level as the main camera sees it,
/// with a map seen from above in its corner (only the map, filling the left, in scenes without a
/// camera rig), centred on the player, with the NPCs, the player's facing and the camera; on the
/// right the screen's active controls in scene order, buttons to click, texts, bars and
/// sliders. Kept apart from the renderer so it can be checked without a display.
void BuildSceneView(const World& world, const SceneSubjects& subjects, int width, int height,
                    ViewFrame& out);

/// Map scale: pixels per metre, filling the left of the window or in the corner of the view.
inline constexpr float kMapPixelsPerMetre = 8.0f;
inline constexpr float kMiniMapPixelsPerMetre = 3.0f;

}  // namespace fps
