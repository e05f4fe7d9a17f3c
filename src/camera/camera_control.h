#pragma once

#include "platform/core/math.h"
#include "platform/kit/camera_rig.h"
#include "platform/physics/layer_mask.h"
#include "platform/reflect/type_info.h"

namespace fps {

class AimDownSights;
class Animation;
class GunSway;
class InputMapper;
class MouseLook;
class PlayerVitals;
class PlayerWalker;
class VisibleBody;
class WorldRecenter;

/// The player's camera rig, on the main camera, whose parent is the look pivot. Each frame it
/// follows the player with critically damped smoothing and either places the camera at the
/// player's head with the kit's bob, roll and kick effects (first person) or orbits it behind
/// the player with zoom and a guard against walls (third person); then it runs the landing dip.
/// It is also the scene's directory of the player (`playerObj`, `weaponObj`, see CameraRig).
///
/// Positions and distances in metres, angles in degrees, times in seconds of game time.
class CameraControl final : public CameraRig {
public:
    // the rig's own objects, held through their objects so they read as none once gone
    Ref<GameObject> myTransform;          ///< this camera
    Ref<GameObject> playerObjTransform;   ///< the player object
    Ref<GameObject> mainCameraTransform;  ///< the main camera (this one, in a sound scene)

    // the player's components, found at start
    Ref<PlayerVitals> vitals;
    Ref<PlayerWalker> walker;
    Ref<AimDownSights> aimDownSights;
    Ref<MouseLook> mouseLook;          ///< on the look pivot
    Ref<WorldRecenter> worldRecenter;  ///< optional
    Ref<VisibleBody> visibleBody;
    Ref<InputMapper> inputMapper;
    Ref<GunSway> gunSway;               ///< on the weapon object
    Ref<Animation> animationComponent;  ///< plays the camera clips on this object

    float returnSpeedAmt = 4;  ///< per second, the spring back to level

    // landing dip
    bool landState = false;     ///< grounded, and this landing is registered
    float landStartTime = 0;    ///< game time of the last registered landing
    float landElapsedTime = 0;  ///< since landStartTime
    float landTime = 0.35f;     ///< length of the dip, > 0
    float landAmt = 20;         ///< speed of the dip, units per second
    float landValue = 0;        ///< 0 outside a dip
    float gunDown = 0;          ///< the dip scaled for the gun

    bool allowThirdPerson = true;  ///< whether the camera-toggle input is read at all

    // follow
    Vec3 dampVel{0.0f};
    float camSmoothSpeed = 0.075f;  ///< normal smooth time, seconds
    Vec3 targetPos2{0.0f};          ///< origin of the third-person wall probe
    float rollAmt = 0;              ///< strafe roll factor in use
    float lookRollAmt = 0;          ///< look roll factor in use

    // third person
    Vec2 offset{0.0f};     ///< x: against the view's right, y: up along the player's up
    Vec2 offsetAmt{0.0f};  ///< offset in use, eased towards `offset`
    float minZoom = 1.45f;
    float maxZoom = 10;
    float vertical = 0;    ///< orbit pitch, degrees
    float horizontal = 0;  ///< orbit yaw, degrees
    float verticalMin = -25;
    float verticalMax = 85;
    bool angleState = false;   ///< true: locked to the look pivot; false: orbiting alone
    bool tpState = false;      ///< third person is set up
    float tpPressTime = 0;     ///< game time of the last toggle press
    bool tpPressState = true;  ///< the last toggle press is handled
    bool idleRotating = false;
    bool rotated = false;
    float sphereSizeTpCol = 0.3f;  ///< radius of the wall probe
    float rayTestPadding = -0.5f;  ///< added to the probe's correction
    float smoothedDistance = 0;
    float targetDistance = 0;      ///< 0 when clear, negative when a wall is nearer
    Vec3 direction{0.0f};          ///< from the base position towards the camera, not unit
    Quat camRotation{1, 0, 0, 0};  ///< orbit rotation
    bool tpSwitching = false;      ///< easing back to first person
    float fpZoomHeadHeight = 1.27f;
    float tpModeSwitchZoomDist = 0.65f;
    float distanceVelocity = 0;
    LayerMask clipMask = LayerMask::All();  ///< layers that block the third-person camera

    static void Describe(Builder<CameraControl>& type);

    void Start() override;
    void Update() override;

    /// The truncating remainder of `angle` by 360, clamped to [min, max].
    static float ClampAngle(float angle, float min, float max);
    /// The correction that keeps the camera clear of walls along `direction` from `target`:
    /// hit distance − zoomDistance + rayTestPadding, or 0 when the probe hits nothing.
    float AdjustLineOfSight(Vec3 target, Vec3 direction);

    /// Distance from the smoothed follow position to its target, for checks and debug views.
    float FollowGap() const { return glm::length(targetPos - tempLerpPos); }

private:
    /// The pieces the frame work cannot do without; false (logged at start) when one is gone.
    bool HasPlayer() const;
    void FollowPlayer();
    void FirstPersonFrame();
    void LandingDip();

    void ToggleInput();
    void EnterThirdPerson();
    void ThirdPersonFrame();
    void LeaveThirdPerson();
    void OrbitDistances(float sdt, float dt);
    Transform& OrbitMode(float now);
    bool PlayerActing() const;

    Transform& LookPivot() const { return *transform().parent(); }
};

}  // namespace fps
