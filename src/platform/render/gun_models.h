#pragma once

#include <span>
#include <string_view>

#include "platform/core/color.h"
#include "platform/core/math.h"

namespace fps {

/// The colour of hands and faces, the gun's hands' and the figures' alike.
inline constexpr Color kSkinColour{0.86f, 0.68f, 0.54f, 1};

/// The weapons the player can hold, each with its own model.
enum class GunModel { Fists, Knife, Pistol, Shotgun, AK47, MP5, M4, Sniper };

/// One block of a weapon's model, in the weapon's own space: metres, the hand's grip at the
/// origin, x right, y up, z along the barrel.
struct GunPart {
    Vec3 centre{0.0f};
    Vec3 size{0.0f};
    Color color;
};

/// How a weapon model is held and aimed.
struct GunShape {
    std::span<const GunPart> parts;
    float sightHeight = 0.08f;  ///< metres from the grip up to the line of the sights
    Vec3 muzzle{0.0f};          ///< where flashes and tracers start
    float aimFov = 45;          ///< degrees of vertical view with the sights fully raised
    bool scoped = false;        ///< aiming looks through a scope (the view shows its overlay)
};

/// The model a weapon's object name asks for ("Pistol", "AK47", ...); names the models do not
/// know fall back by kind: a melee weapon the knife, a gun by its reach.
GunModel GunModelFor(std::string_view name, bool isMelee, float range);
const GunShape& ShapeOf(GunModel model);
/// Every model, in the order of the weapon list.
inline constexpr GunModel kAllGunModels[] = {GunModel::Fists,   GunModel::Knife, GunModel::Pistol,
                                             GunModel::Shotgun, GunModel::AK47,  GunModel::MP5,
                                             GunModel::M4,      GunModel::Sniper};

}  // namespace fps
