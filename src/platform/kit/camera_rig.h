#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/reflect/type_info.h"

namespace fps {

class World;

/// The player's camera rig as the shooter kit sees it: the fields that the kit's components
/// read and write on the rig, which is also the scene's directory of the player. The game's
/// rig (CameraControl, on the main camera) derives from it; kit code finds it with Main().
class CameraRig : public Component {
public:
    Ref<GameObject> playerObj;  ///< the player object, set in the scene
    Ref<GameObject> weaponObj;  ///< the weapon holder, taken from the player vitals at start

    /// Animated kicks, driven by camera clips on the rig's Animation ("CameraLand", ...).
    float CameraYawAmt = 0;
    float CameraPitchAmt = 0;
    float CameraRollAmt = 0;

    Vec3 bobAngles{0.0f};   ///< degrees, applied in full each frame (vertical bob writes)
    float dampOriginX = 0;  ///< metres along the player's right (horizontal bob writes)
    float dampOriginY = 0;  ///< metres up, head height included (vertical bob writes)

    bool thirdPersonActive = false;  ///< the camera is (or is going) behind the player
    bool rotating = false;           ///< third person: the free orbit is held
    float zoomDistance = 0;          ///< third person: wanted distance, metres
    float currentDistance = 0;       ///< third person: wall correction, metres (<= 0)
    float lerpSpeedAmt = 0;          ///< follow smooth time in use, seconds

    /// An instant move of the player (player mover writes): the game time of the move and the
    /// new position in all three, so the camera jumps with the player.
    float movingTime = 0;
    Vec3 targetPos{1.0f};
    Vec3 camPos{0.0f};
    Vec3 tempLerpPos{1.0f};

    bool viewUnderwater = false;  ///< water zone writes

    static void Describe(Builder<CameraRig>& type);

    /// The rig on the object named "Main Camera", else the first rig of the loaded scene; null
    /// when there is none.
    static CameraRig* Main(const World& world);
};

}  // namespace fps
