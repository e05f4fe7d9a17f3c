#pragma once

#include "platform/core/component.h"
#include "platform/reflect/type_info.h"

namespace fps {

/// The player's hit points and the way to the weapon holder. Hit points never leave
/// [0, maxHitPoints]; they are full at 100. Losing the level at low hit points is the gameplay
/// controller's business, not this component's.
class PlayerVitals final : public Component {
public:
    float hitPoints = 100;      ///< [0, maxHitPoints]
    float maxHitPoints = 100;   ///< > 0
    Ref<GameObject> weaponObj;  ///< the weapon holder; it or a child carries the player weapon set
    bool isAiming = false;      ///< aiming down the sights
    bool isDetachedFromRoot = false;  ///< the body moves apart from the player's root object

    static void Describe(Builder<PlayerVitals>& type);

    void Awake() override;

    /// Takes hit points away, down to 0; amounts of 0 or less do nothing.
    void ApplyDamage(float damage);
    /// Gives hit points back, up to maxHitPoints; amounts of 0 or less do nothing.
    void HealPlayer(float amount);
    bool IsDead() const { return hitPoints <= 0; }
};

}  // namespace fps
