/*
 * Moves the player's capsule directly by its transform, once per frame. Update samples the
 * controls, turns the object to the view's yaw, settles the stance, walks, then leans. That order
 * matters: the stance sets the capsule that the move's contact and ground queries use, and the
 * lean reads the eye height, sprint and ground state the earlier steps leave behind. A walk step
 * is made in full, then pushed out of overlaps, then set on the ground by a ray. Velocity,
 * isGrounded and airTop_ carry a jump or fall from one frame to the next.
 */
#include "platform/kit/player_walker.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/animation.h"
#include "platform/core/world.h"
#include "platform/kit/camera_rig.h"
#include "platform/kit/input_mapper.h"
#include "platform/kit/mouse_look.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace fps {

namespace {
// The capsule floats this far above the feet, so that standing on a floor is not a contact.
constexpr float kSkin = 0.03f;
// While grounded the walker sticks to floors this far below, so it walks down slopes and steps.
constexpr float kGroundSnap = 0.3f;
// Pushing out of one collider can push into another, as in a corner, so contacts are gathered
// afresh up to this many times per move.
constexpr int kPenetrationPasses = 4;
// A fall from this high (or any jump) plays the landing clip.
constexpr float kLandingClipFall = 0.5f;

/// The radius of the sphere that stands for the lean collider when the head leans towards a
/// wall: a sphere's or capsule's own, half the thinnest side of a box.
float ProbeRadius(const Collider& collider) {
    ColliderShape shape = collider.Shape();
    switch (shape.kind) {
        case ColliderShape::Kind::Sphere:
        case ColliderShape::Kind::Capsule:
            return shape.radius;
        case ColliderShape::Kind::Box:
            // A box of 0.2 x 0.3 x 0.5 gives 0.1, the radius of the largest sphere that fits
            // inside it.
            return 0.5f * std::min({shape.size.x, shape.size.y, shape.size.z});
        case ColliderShape::Kind::Mesh:
            break;
    }
    // A mesh has no radius of its own, so it is probed as a sphere without thickness.
    return 0;
}
}  // namespace

// Live state is registered beside the settings. Gravity has to stay above zero, because it is what
// turns a jump's upward speed into a fall.
void PlayerWalker::Describe(Builder<PlayerWalker>& type) {
    type.Field("walkSpeed", &PlayerWalker::walkSpeed)
        .Field("sprintSpeed", &PlayerWalker::sprintSpeed)
        .Field("crouchSpeed", &PlayerWalker::crouchSpeed)
        .Field("proneSpeed", &PlayerWalker::proneSpeed)
        .Field("jumpSpeed", &PlayerWalker::jumpSpeed)
        .Field("gravity", &PlayerWalker::gravity, Limit::Above(0))
        .Field("standingHeight", &PlayerWalker::standingHeight)
        .Field("crouchHeight", &PlayerWalker::crouchHeight)
        .Field("proneHeight", &PlayerWalker::proneHeight)
        .Field("standingEyeHeight", &PlayerWalker::standingEyeHeight)
        .Field("crouchEyeHeight", &PlayerWalker::crouchEyeHeight)
        .Field("proneEyeHeight", &PlayerWalker::proneEyeHeight)
        .Field("stanceSpeed", &PlayerWalker::stanceSpeed)
        .Field("leanDistance", &PlayerWalker::leanDistance)
        .Field("leanRollAmount", &PlayerWalker::leanRollAmount)
        .Field("leanSpeed", &PlayerWalker::leanSpeed)
        .Field("groundMask", &PlayerWalker::groundMask)
        .Field("mainObj", &PlayerWalker::mainObj)
        .Field("bodyObj", &PlayerWalker::bodyObj)
        .Field("leanPoint", &PlayerWalker::leanPoint)
        .Field("bodyCapsule", &PlayerWalker::bodyCapsule)
        .Field("leanCollider", &PlayerWalker::leanCollider)
        .Field("mouseLook", &PlayerWalker::mouseLook)
        .Field("leanPos", &PlayerWalker::leanPos)
        .Field("leanAmt", &PlayerWalker::leanAmt)
        .Field("inputX", &PlayerWalker::inputX)
        .Field("isSprinting", &PlayerWalker::isSprinting)
        .Field("isJumping", &PlayerWalker::isJumping)
        .Field("isGrounded", &PlayerWalker::isGrounded)
        .Field("isMoving", &PlayerWalker::isMoving)
        .Field("isCrouching", &PlayerWalker::isCrouching)
        .Field("isProne", &PlayerWalker::isProne)
        .Field("fallingDistance", &PlayerWalker::fallingDistance)
        .Field("capsuleHeight", &PlayerWalker::capsuleHeight)
        .Field("eyeHeight", &PlayerWalker::eyeHeight)
        .Field("stepDistance", &PlayerWalker::stepDistance)
        .Field("velocity", &PlayerWalker::velocity)
        .Field("dropTime", &PlayerWalker::dropTime)
        .Operation("Halt", &PlayerWalker::Halt);
}

void PlayerWalker::OnEnable() {
    if (!bodyCapsule) bodyCapsule = gameObject().GetComponent<CapsuleCollider>();
}

PlayerWalker::PlayerWalker() {
    // the most bodies the player stands against at once in a crowded fight
    constexpr std::size_t kContactsAtFirst = 16;
    contacts_.reserve(kContactsAtFirst);
}

void PlayerWalker::Start() {
    if (!bodyCapsule) Log::Error("PlayerWalker on '{}' has no body capsule", gameObject().Path());
    // The look pivot is the rig's parent. With no rig, or a rig at the root, mouseLook stays empty
    // and Update leaves the player's rotation alone.
    if (!mouseLook) {
        CameraRig* rig = CameraRig::Main(world());
        Transform* pivot = rig ? rig->transform().parent() : nullptr;
        mouseLook = pivot ? pivot->gameObject().GetComponent<MouseLook>() : nullptr;
    }
    if (bodyCapsule && leanCollider) world().physics().IgnoreCollision(*bodyCapsule, *leanCollider);
    capsuleHeight = standingHeight;
    eyeHeight = standingEyeHeight;
    if (CapsuleCollider* body = bodyCapsule.Get()) {
        body->height = capsuleHeight;
        // Half the height plus the skin puts the capsule's bottom kSkin above the feet: at 1.8 m
        // the centre is at 0.93 and the body spans 0.03 to 1.83.
        body->center = {0, capsuleHeight * 0.5f + kSkin, 0};
        body->MarkChanged();
    }
}

void PlayerWalker::Update() {
    const float dt = world().time().deltaTime;
    if (dt <= 0) return;
    // Walk and Lean also run without a mapper, so the player still falls and a lean still returns
    // to upright; only the stance step is skipped.
    InputMapper* input = gameObject().GetComponent<InputMapper>();
    if (input) input->Sample();
    if (MouseLook* look = mouseLook.Get()) {
        // the view starts out facing the way the level placed the player
        if (!lookAligned_) {
            // Done once. From then on the yaw flows the other way, from the pivot to the player,
            // and writing it again would undo what the mouse has turned.
            look->horizontalAngle = transform().eulerAngles().y;
            lookAligned_ = true;
        }
        // Only the yaw is taken, so looking up or down tilts neither the capsule nor the walking
        // directions.
        transform().SetRotation(
            math::AngleAxis(math::Yaw(look->transform().rotation()), math::kUp));
    }
    if (input) UpdateStance(*input);
    Walk(input, dt);
    Lean(input, dt);
}

void PlayerWalker::Halt() {
    // Stance and ground state stay as they are. In mid-air the fall starts again from zero speed;
    // on the ground the next Walk sets a new velocity from the input.
    velocity = Vec3(0.0f);
}

void PlayerWalker::UpdateStance(const InputMapper& input) {
    // A press that sets one stance flag clears the other. Rising needs headroom for the new
    // height, and without it the press has no effect.
    if (input.crouchPress) {
        if (isCrouching) {
            if (HasHeadroom(standingHeight)) isCrouching = false;
        } else if (!isProne || HasHeadroom(crouchHeight)) {
            isCrouching = true;
            isProne = false;
        }
    }
    // Going prone is taken without a headroom test. When both buttons go down while standing the
    // player ends up prone, because this block runs second.
    if (input.pronePress) {
        if (isProne) {
            if (HasHeadroom(standingHeight)) isProne = false;
        } else {
            isProne = true;
            isCrouching = false;
        }
    }
    float height = isProne ? proneHeight : isCrouching ? crouchHeight : standingHeight;
    float eye = isProne ? proneEyeHeight : isCrouching ? crouchEyeHeight : standingEyeHeight;
    // Changed only after the headroom tests above, which measure from the old height. The body
    // takes its new height at once while the eye glides: 1.55 to 0.95 at 3 m/s takes 0.2 s.
    capsuleHeight = height;
    eyeHeight = math::MoveTowards(eyeHeight, eye, stanceSpeed * world().time().deltaTime);
    if (CapsuleCollider* body = bodyCapsule.Get()) {
        const Vec3 center{0, height * 0.5f + kSkin, 0};
        // Compared first, so a body whose stance did not change is not marked as changed every
        // frame.
        if (body->height != height || body->center != center) {
            body->height = height;
            body->center = center;
            body->MarkChanged();  // this frame's moves and ground probes see the new stance
        }
    }
}

void PlayerWalker::Walk(const InputMapper* input, float dt) {
    Transform& own = transform();
    // Dropping y and normalising again keeps the walking speed the same however the object is
    // tilted.
    Vec3 forward = math::Normalized({own.forward().x, 0, own.forward().z});
    Vec3 right = math::Normalized({own.right().x, 0, own.right().z});
    Vec3 wish{0.0f};
    inputX = 0;
    if (input) {
        inputX = input->moveX;
        wish = right * input->moveX + forward * input->moveY;
        // Full diagonal input has length 1.41 and is cut to 1, while a stick pushed halfway keeps
        // 0.5 and walks at half speed.
        if (glm::length(wish) > 1) wish = glm::normalize(wish);
    }
    isSprinting =
        input && input->sprintHold && input->moveY > 0 && isGrounded && !isCrouching && !isProne;
    float speed = isProne       ? proneSpeed
                  : isCrouching ? crouchSpeed
                  : isSprinting ? sprintSpeed
                                : walkSpeed;
    // Kept because a jump clears isGrounded below. FindGround may snap down only when the frame
    // began on the ground and no jump started in it.
    const bool wasGrounded = isGrounded;
    if (isGrounded) {
        // On the ground the velocity is rebuilt from the input each frame. In the air its
        // horizontal part is left alone, so a jump keeps its take-off direction and speed.
        velocity = {wish.x * speed, 0, wish.z * speed};
        if (input && input->jumpPress && !isCrouching && !isProne) {
            // With the default gravity of 18 this peaks at about 4.5² / (2 × 18) = 0.56 m.
            velocity.y = jumpSpeed;
            isJumping = true;
            isGrounded = false;
            airTop_ = own.position().y;
            PlayCameraClip("CameraJump");
        }
    } else {
        velocity.y -= gravity * dt;
    }
    Vec3 start = own.position();
    own.SetPosition(start + velocity * dt);
    // Overlaps are resolved before the ground test, because a contact can zero the vertical speed
    // that FindGround checks.
    ResolvePenetration();
    FindGround(wasGrounded && isGrounded);
    // Measured after the corrections, so pushing against a wall adds no step distance. isMoving
    // goes by the wished speed instead and stays true there.
    Vec3 moved = own.position() - start;
    if (isGrounded) stepDistance += glm::length(Vec2(moved.x, moved.z));
    isMoving = isGrounded && glm::length(wish) * speed > 0.1f;
}

void PlayerWalker::ResolvePenetration() {
    CapsuleCollider* body = bodyCapsule.Get();
    if (!body || !body->isActiveAndEnabled()) return;
    PhysicsWorld& physics = world().physics();
    for (int pass = 0; pass < kPenetrationPasses; ++pass) {
        physics.Contacts(*body, groundMask, contacts_);
        if (contacts_.empty()) return;
        // The pushes of one pass are summed and applied together: depths of 0.1 along x and 0.2
        // along z move the body by (0.1, 0, 0.2).
        Vec3 push{0.0f};
        for (const Contact& contact : contacts_) {
            push += contact.normal * contact.depth;
            // a floor under or a ceiling over the capsule stops the vertical motion
            if (contact.normal.y > 0.7f && velocity.y < 0) velocity.y = 0;
            // A normal with y at 0.7 belongs to a face about 45.6 degrees from level; steeper
            // faces push the capsule but leave its vertical speed alone.
            if (contact.normal.y < -0.7f && velocity.y > 0) velocity.y = 0;
        }
        transform().Translate(push);
    }
}

void PlayerWalker::FindGround(bool snap) {
    Transform& own = transform();
    CapsuleCollider* body = bodyCapsule.Get();
    if (!body) {
        // nothing to stand with: hold the height, so a broken player does not fall away
        isGrounded = true;
        velocity.y = 0;
        fallingDistance = 0;
        return;
    }
    // The ray starts `lift` above the feet and ends kGroundSnap, or just kSkin, below them. With a
    // radius of 0.3 and snapping it runs from 0.33 above to 0.3 below, and a floor met in that
    // span takes the feet, up or down.
    const float lift = body->radius + kSkin;
    const float reach = lift + (snap ? kGroundSnap : kSkin);
    RaycastHit hit;
    Vec3 feet = own.position();
    // A rising player is not tested, or the floor just left could end a jump at once. The player's
    // own layer is taken out of the mask because the ray starts inside the capsule.
    bool onGround = velocity.y <= 0 &&
                    world().physics().Raycast(feet + math::kUp * lift, -math::kUp, reach,
                                              groundMask.Without(gameObject().layer()), &hit);
    if (onGround) {
        own.SetPosition({feet.x, hit.point.y, feet.z});
        velocity.y = 0;
        // Must come before the resets below: isGrounded, isJumping and fallingDistance still
        // describe the last airborne frame here.
        if (!isGrounded && (isJumping || fallingDistance >= kLandingClipFall))
            PlayCameraClip("CameraLand");
        isGrounded = true;
        isJumping = false;
        fallingDistance = 0;
        return;
    }
    // Walking off an edge starts the measurement here. After a jump isGrounded is already false,
    // so the take-off height stands and the maximum follows it up: a peak at 2.56 and feet now at
    // 1 give 1.56.
    if (isGrounded) airTop_ = feet.y;
    isGrounded = false;
    airTop_ = std::max(airTop_, feet.y);
    fallingDistance = airTop_ - feet.y;
}

void PlayerWalker::Lean(const InputMapper* input, float dt) {
    // Holding both lean keys cancels out. In the air, sprinting or prone the target is 0, so a
    // lean glides back rather than snapping.
    float wantedSide = 0;
    if (input && isGrounded && !isSprinting && !isProne)
        wantedSide = (input->leanRightHold ? 1.0f : 0.0f) - (input->leanLeftHold ? 1.0f : 0.0f);
    // Runs from -1 (left) to 1 (right); at 4 per second a full lean takes 0.25 s. A wall shortens
    // only the resulting offset, not this value, so the full offset is back as soon as the wall
    // ends.
    leanFraction_ = math::MoveTowards(leanFraction_, wantedSide, leanSpeed * dt);
    float side = math::Sign(leanFraction_);
    float wanted = std::abs(leanFraction_) * leanDistance;
    float allowed = wanted;
    Vec3 head = transform().position() + math::kUp * eyeHeight;
    if (const Collider* probe = leanCollider.Get(); probe && wanted > 0) {
        // the head stops at a wall rather than leaning through it
        RaycastHit hit;
        if (world().physics().SphereCast(head, ProbeRadius(*probe), transform().right() * side,
                                         wanted, groundMask, &hit))
            allowed = std::min(allowed, hit.distance);
    }
    leanPos = side * allowed;
    // The roll shrinks with the offset: with a wall 0.3 m away, a full lean of 0.6 gives leanPos
    // 0.3 and leanAmt 2.5. A lean distance of zero would divide by zero, hence the test.
    leanAmt = leanDistance > 0 ? side * allowed / leanDistance * leanRollAmount : 0.0f;
    if (GameObject* point = leanPoint.Get())
        point->transform().SetLocalPosition({leanPos, eyeHeight, 0});
}

bool PlayerWalker::HasHeadroom(float height) const {
    if (height <= capsuleHeight) return true;
    // The ray covers only the height to be gained: from prone at 0.6 to standing at 1.8 it runs
    // 1.23 m, up to 1.83, where the standing capsule's top would be.
    Vec3 top = transform().position() + math::kUp * capsuleHeight;
    return !world().physics().Raycast(top, math::kUp, height - capsuleHeight + kSkin, groundMask);
}

void PlayerWalker::PlayCameraClip(const char* clip) const {
    CameraRig* rig = CameraRig::Main(world());
    // A missing rig, Animation or clip just means no clip plays; the movement does not depend on
    // it.
    Animation* animation = rig ? rig->gameObject().GetComponent<Animation>() : nullptr;
    if (animation && animation->FindClip(clip)) animation->Play(clip);
}

}  // namespace fps
