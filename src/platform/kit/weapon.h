#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/physics/layer_mask.h"
#include "platform/reflect/type_info.h"
#include "platform/render/shot_trace.h"

namespace fps {

/// One weapon of the player, on its own object under the weapon holder. Only an owned weapon on
/// an active object fires. A gun fires one round from its magazine per shot, at most once per
/// `fireRate`; a melee weapon swings instead and needs no rounds. A shot or swing strikes the
/// first thing in `hitMask` straight ahead of the player's view within `range`, and an NPC it
/// strikes takes `damage`. Its sounds play on the audio source of its own object, when it has
/// one.
class Weapon final : public Component, public ShotSource {
public:
    bool isOwned = false;     ///< the player may select and fire it
    bool isMelee = false;     ///< swings instead of shooting
    bool isSilent = false;    ///< its shots cannot be heard by enemies
    int bulletsPerClip = 12;  ///< magazine size, >= 0
    int bulletsLeft = 12;     ///< rounds in the magazine, [0, bulletsPerClip]
    int ammo = 60;            ///< reserve ammunition, >= 0
    int maxAmmo = 120;        ///< most reserve ammunition it can carry
    float fireRate = 0.25f;   ///< seconds of game time between shots (or swings), > 0
    float reloadTime = 1.5f;  ///< seconds of game time, >= 0
    float damage = 25;        ///< hit points taken from what a shot hits
    float range = 100;        ///< metres a shot reaches (a swing: set it to arm's length)
    LayerMask hitMask = LayerMask::LevelGeometry().With(layers::kNPC);
    double shootStartTime = -16;  ///< game time the last shot (or swing) started; long ago at first
    bool isReloading = false;
    AudioClip fireSnd;
    AudioClip reloadSnd;
    AudioClip emptySnd;

    static void Describe(Builder<Weapon>& type);

    void OnDisable() override;

    /// Starts a shot or a swing; false when the weapon cannot fire now (not owned, put away,
    /// reloading, still within its fire interval, or out of rounds). An empty magazine with
    /// reserve left starts a reload instead.
    bool Fire();
    /// Refills the magazine from the reserve after `reloadTime`; does nothing when the magazine
    /// is full, the reserve is empty or a reload is under way.
    void Reload();
    /// Adds reserve ammunition, up to `maxAmmo`.
    void AddAmmo(int rounds);
    /// Within the fire interval of a melee swing.
    bool IsSwinging() const;
    /// What the last shot or swing struck; none for a miss.
    Ref<GameObject> lastHit() const { return lastHit_; }
    /// Where the last shot or swing went (from the view to what it struck or its range's end).
    const ShotTrace& LastShot() const override { return lastShot_; }
    bool IsGun() const override { return !isMelee; }

private:
    void Strike();
    Routine ReloadRoutine();
    void PlaySound(const AudioClip& sound);

    Ref<GameObject> lastHit_;
    ShotTrace lastShot_;
};

}  // namespace fps
