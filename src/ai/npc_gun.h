#pragma once

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/raycast_hit.h"
#include "platform/reflect/type_info.h"
#include "platform/render/shot_trace.h"

namespace fps {

class AI;

/// An NPC's weapon, on the NPC's object beside its AI. Fire shoots at once (unless reloading or
/// still within the fire interval) and goes on with a burst of `burstSize` plus a random
/// 0..`burstExtra` more shots, one every `fireInterval`, while the AI's target is the player,
/// the lean point or an NPC with an enabled AI. Every shot leaves from the NPC's eye (position
/// + up × eyeHeight) towards the AI's lastVisibleTargetPosition, turned by a random spread, and
/// takes `damage` from the player's vitals or from another NPC's health (that NPC learns who
/// shot it). The magazine empties by one a shot and refills after `reloadTime`. Values per NPC
/// template.
class NPCGun final : public Component, public ShotSource {
public:
    // a shot through a level meets up to about a dozen colliders: the buffer is grown with the
    // gun, so that a hunter's first shots mid-fight allocate nothing
    NPCGun() { hits_.reserve(kHitsKept); }

    int burstSize = 3;           ///< shots of a burst, >= 1 (the first included)
    int burstExtra = 2;          ///< up to this many more, drawn per burst, >= 0
    float fireInterval = 0.15f;  ///< seconds between shots, > 0
    float spread = 1.5f;         ///< degrees, the largest turn of a shot off its aim, >= 0
    float damage = 4;            ///< hit points a hit takes
    float range = 100;           ///< metres a shot reaches
    int bulletsPerClip = 30;     ///< magazine size, >= 1
    int bulletsLeft = 30;
    float reloadTime = 2;  ///< seconds
    bool isReloading = false;
    /// Level geometry (0 and 10), the player's body, NPC bodies and the lean collider (20).
    LayerMask hitMask =
        LayerMask::Of(layers::kDefault).With(10).With(layers::kPlayer).With(layers::kNPC).With(20);
    AudioClip fireSnd;  ///< muzzle sound, on the object's first audio source
    float fireVol = 1;
    float lastShotTime = -16;  ///< game time of the last shot
    int shotsFired = 0;        ///< shots since the level started
    Ref<GameObject> lastHit;   ///< what the last shot struck; none for a miss

    static void Describe(Builder<NPCGun>& type);

    /// Starts a shot and its burst; false when reloading, within the fire interval, or with an
    /// empty magazine (which starts the reload).
    bool Fire();

    /// Where the last shot went, for the window's tracers and the player's damage direction.
    const ShotTrace& LastShot() const override { return lastShot_; }
    bool IsGun() const override { return true; }

private:
    Routine Burst(int shots);
    Routine ReloadRoutine();
    void ShootOnce(AI& ai);
    bool TargetStillValid(const AI& ai) const;

    static constexpr std::size_t kHitsKept = 16;
    std::vector<RaycastHit> hits_;  // reused between shots
    RoutineId burst_{};
    ShotTrace lastShot_;
};

}  // namespace fps
