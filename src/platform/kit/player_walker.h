#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/raycast_hit.h"
#include "platform/reflect/type_info.h"

namespace fps {

class CapsuleCollider;
class Collider;
class InputMapper;
class MouseLook;

/// Walks the player over the level geometry with a capsule: walk, sprint, crouch, prone, jump
/// and fall, and lean out sideways. The player object's origin is at its feet; it turns with
/// the look pivot's yaw. The camera rig reads the state fields below; the walker writes nothing
/// on the rig.
class PlayerWalker final : public Component {
public:
    PlayerWalker();

    // settings
    float walkSpeed = 4;              ///< m/s
    float sprintSpeed = 7;            ///< m/s, forward only, standing only
    float crouchSpeed = 2;            ///< m/s
    float proneSpeed = 1;             ///< m/s
    float jumpSpeed = 4.5f;           ///< m/s upwards at take-off
    float gravity = 18;               ///< m/s², > 0
    float standingHeight = 1.8f;      ///< capsule height, metres
    float crouchHeight = 1.2f;        ///< metres
    float proneHeight = 0.6f;         ///< metres
    float standingEyeHeight = 1.55f;  ///< above the feet, metres
    float crouchEyeHeight = 0.95f;
    float proneEyeHeight = 0.4f;
    float stanceSpeed = 3;      ///< metres per second at which the eye height follows the stance
    float leanDistance = 0.6f;  ///< sideways camera shift at full lean, metres
    float leanRollAmount = 5;   ///< `leanAmt` at full lean (the rig rolls by 3 × leanAmt degrees)
    float leanSpeed = 4;        ///< full leans per second
    LayerMask groundMask =
        LayerMask::LevelGeometry();  ///< what the player stands on and bumps into

    // scene references
    Ref<GameObject> mainObj;    ///< the object the player normally hangs under; none at the root
    Ref<GameObject> bodyObj;    ///< the visible body
    Ref<GameObject> leanPoint;  ///< moved to the head, shifted sideways by the lean
    /// The player's body on the player object; found on enable when unset. Enemies aim at a
    /// quarter of its height above the feet.
    Ref<CapsuleCollider> bodyCapsule;
    Ref<Collider> leanCollider;  ///< on the lean point; ignores the body capsule
    Ref<MouseLook> mouseLook;    ///< the look pivot's; found through the camera rig

    // state
    float leanPos = 0;  ///< sideways camera shift, metres, positive to the right
    float leanAmt = 0;  ///< -leanRollAmount (left) to leanRollAmount (right)
    float inputX = 0;   ///< sideways movement input, -1 to 1
    bool isSprinting = false;
    bool isJumping = false;  ///< from take-off until the next landing
    bool isGrounded = false;
    bool isMoving = false;  ///< walking on the ground
    bool isCrouching = false;
    bool isProne = false;
    float fallingDistance = 0;   ///< metres fallen from the highest point since leaving the ground
    float capsuleHeight = 1.8f;  ///< current capsule height, metres
    float eyeHeight = 1.55f;     ///< current eye height above the feet, metres
    float stepDistance = 0;      ///< metres walked on the ground so far; the bobs run on it
    Vec3 velocity{0.0f};         ///< m/s
    /// Game time the player last dropped an item; long ago at first. Nothing drops an item yet;
    /// enemies do not hear shots fired within 2.5 s after a drop.
    double dropTime = -16;

    static void Describe(Builder<PlayerWalker>& type);

    void OnEnable() override;
    void Start() override;
    void Update() override;

    /// Stops all motion (an instant move).
    void Halt();

private:
    void UpdateStance(const InputMapper& input);
    void Walk(const InputMapper* input, float dt);
    void ResolvePenetration();
    void FindGround(bool snap);
    void Lean(const InputMapper* input, float dt);
    bool HasHeadroom(float height) const;
    void PlayCameraClip(const char* clip) const;

    bool lookAligned_ = false;
    float airTop_ = 0;
    float leanFraction_ = 0;
    std::vector<Contact> contacts_;  // reused by every penetration pass
};

}  // namespace fps
