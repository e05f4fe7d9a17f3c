/*
 * Stores the weapon models as constant tables of coloured boxes and picks the one a weapon shows.
 * GunModelFor turns a weapon's name, or failing that its kind and reach, into a GunModel. ShapeOf
 * then uses that value as an index into kShapes, whose entries point at the box tables and add the
 * sight height, muzzle, field of view and scope flag. The tables are never changed and live as
 * long as the program, so a lookup builds nothing and its result can be kept.
 */
#include "platform/render/gun_models.h"

#include <array>

namespace fps {

namespace {

constexpr Color kMetal{0.2f, 0.21f, 0.23f, 1};
constexpr Color kBlack{0.15f, 0.15f, 0.16f, 1};
constexpr Color kWood{0.46f, 0.27f, 0.13f, 1};
constexpr Color kOlive{0.36f, 0.38f, 0.24f, 1};
constexpr Color kSteel{0.55f, 0.57f, 0.6f, 1};
constexpr Color kBlade{0.78f, 0.8f, 0.83f, 1};
constexpr Color kGlass{0.2f, 0.35f, 0.45f, 1};

constexpr GunPart kFists[] = {
    {{0, 0, 0.02f}, {0.08f, 0.07f, 0.09f}, kSkinColour},
};

// The blade starts at z 0.07, just inside the guard that ends at 0.071, so no gap shows between
// them.
constexpr GunPart kKnife[] = {
    {{0, 0, 0}, {0.028f, 0.032f, 0.11f}, kBlack},
    {{0, 0.005f, 0.065f}, {0.03f, 0.06f, 0.012f}, kSteel},
    {{0, 0.012f, 0.16f}, {0.007f, 0.034f, 0.18f}, kBlade},
};

constexpr GunPart kPistol[] = {
    {{0, 0.045f, 0.07f}, {0.03f, 0.034f, 0.19f}, kSteel},   // slide
    {{0, 0.018f, 0.06f}, {0.028f, 0.022f, 0.16f}, kBlack},  // frame
    {{0, -0.035f, 0}, {0.027f, 0.09f, 0.042f}, kBlack},     // grip
    {{0, -0.005f, 0.045f}, {0.01f, 0.03f, 0.03f}, kBlack},  // trigger guard
};

// Sizes are full extents about the centre: the barrel reaches z 0.38 + 0.31 = 0.69, just short of
// the muzzle at 0.7 in kShapes. The pump is thicker than the tube, so it wraps round it.
constexpr GunPart kShotgun[] = {
    {{0, 0.055f, 0.38f}, {0.028f, 0.028f, 0.62f}, kMetal},  // barrel
    {{0, 0.03f, 0.36f}, {0.026f, 0.026f, 0.5f}, kMetal},    // tube under it
    {{0, 0.03f, 0.3f}, {0.05f, 0.045f, 0.17f}, kWood},      // the pump
    {{0, 0.045f, 0.03f}, {0.048f, 0.065f, 0.2f}, kMetal},   // receiver
    {{0, -0.03f, -0.02f}, {0.03f, 0.08f, 0.045f}, kWood},   // grip
    {{0, 0.0f, -0.24f}, {0.045f, 0.09f, 0.3f}, kWood},      // stock
};

// A part has no rotation, so the magazine's curve is two upright boxes, the lower one 0.04 further
// forward and overlapping the upper by 0.015 in height.
constexpr GunPart kAK47[] = {
    {{0, 0.045f, 0.05f}, {0.05f, 0.07f, 0.3f}, kMetal},      // receiver
    {{0, 0.04f, 0.29f}, {0.052f, 0.05f, 0.18f}, kWood},      // handguard
    {{0, 0.06f, 0.5f}, {0.018f, 0.018f, 0.26f}, kMetal},     // barrel
    {{0, 0.085f, 0.22f}, {0.02f, 0.018f, 0.16f}, kMetal},    // gas tube
    {{0, -0.045f, 0.12f}, {0.034f, 0.11f, 0.06f}, kMetal},   // curved magazine, upper
    {{0, -0.115f, 0.16f}, {0.034f, 0.06f, 0.055f}, kMetal},  // and its forward sweep
    {{0, -0.035f, -0.02f}, {0.03f, 0.08f, 0.04f}, kWood},    // grip
    {{0, 0.01f, -0.24f}, {0.042f, 0.075f, 0.3f}, kWood},     // stock
};

constexpr GunPart kMP5[] = {
    {{0, 0.045f, 0.05f}, {0.048f, 0.06f, 0.26f}, kBlack},    // receiver
    {{0, 0.035f, 0.24f}, {0.058f, 0.055f, 0.13f}, kBlack},   // fat handguard
    {{0, 0.05f, 0.34f}, {0.02f, 0.02f, 0.08f}, kMetal},      // short barrel
    {{0, 0.088f, 0.0f}, {0.022f, 0.022f, 0.05f}, kBlack},    // drum sight
    {{0, -0.065f, 0.13f}, {0.024f, 0.12f, 0.032f}, kMetal},  // slim magazine
    {{0, -0.035f, -0.01f}, {0.03f, 0.08f, 0.04f}, kBlack},   // grip
    {{0, 0.045f, -0.17f}, {0.036f, 0.014f, 0.2f}, kMetal},   // stock strut
    {{0, 0.015f, -0.27f}, {0.04f, 0.075f, 0.022f}, kBlack},  // butt plate
};

// The front sight post spans y 0.07 to 0.13, so it crosses the sight line at 0.115, which itself
// clears the rail's top at 0.103.
constexpr GunPart kM4[] = {
    {{0, 0.045f, 0.05f}, {0.05f, 0.07f, 0.28f}, kBlack},    // receiver
    {{0, 0.093f, 0.05f}, {0.024f, 0.02f, 0.24f}, kBlack},   // top rail
    {{0, 0.045f, 0.28f}, {0.058f, 0.058f, 0.18f}, kBlack},  // handguard
    {{0, 0.05f, 0.46f}, {0.018f, 0.018f, 0.2f}, kMetal},    // barrel
    {{0, 0.1f, 0.36f}, {0.01f, 0.06f, 0.012f}, kBlack},     // front sight post
    {{0, -0.06f, 0.1f}, {0.03f, 0.12f, 0.06f}, kMetal},     // straight magazine
    {{0, -0.035f, -0.02f}, {0.03f, 0.08f, 0.04f}, kBlack},  // grip
    {{0, 0.035f, -0.17f}, {0.03f, 0.03f, 0.14f}, kBlack},   // buffer tube
    {{0, 0.02f, -0.25f}, {0.045f, 0.085f, 0.1f}, kBlack},   // stock
};

// The lens is narrower than the bell but ends at z 0.286 against the bell's 0.28, so only its
// front shows and the two faces do not flicker. The scope's centre height, 0.12, is also the sight
// height.
constexpr GunPart kSniper[] = {
    {{0, 0.045f, 0.05f}, {0.05f, 0.06f, 0.32f}, kMetal},     // receiver
    {{0, 0.05f, 0.6f}, {0.024f, 0.024f, 0.66f}, kMetal},     // long barrel
    {{0, 0.12f, 0.06f}, {0.042f, 0.042f, 0.32f}, kBlack},    // scope tube
    {{0, 0.12f, 0.25f}, {0.06f, 0.06f, 0.06f}, kBlack},      // objective bell
    {{0, 0.12f, 0.255f}, {0.05f, 0.05f, 0.062f}, kGlass},    // its lens
    {{0, 0.085f, 0.06f}, {0.02f, 0.03f, 0.06f}, kBlack},     // scope mount
    {{0, 0.035f, 0.3f}, {0.055f, 0.05f, 0.26f}, kOlive},     // fore-end
    {{0, -0.04f, -0.01f}, {0.034f, 0.09f, 0.045f}, kOlive},  // grip
    {{0, 0.0f, -0.27f}, {0.05f, 0.11f, 0.34f}, kOlive},      // stock
    {{0, -0.03f, 0.08f}, {0.03f, 0.06f, 0.07f}, kMetal},     // magazine
};

// Entries must stand in the order of GunModel, because ShapeOf indexes by the enum's value; a new
// model needs an entry here and a larger array size. Each muzzle lies 5 to 15 mm beyond the front
// of the foremost part, so move it when that part changes length.
const std::array<GunShape, 8> kShapes = {{
    {kFists, 0.05f, {0, 0, 0.08f}, 55, false},
    {kKnife, 0.05f, {0, 0.01f, 0.26f}, 55, false},
    {kPistol, 0.07f, {0, 0.045f, 0.17f}, 48, false},
    {kShotgun, 0.075f, {0, 0.055f, 0.7f}, 48, false},
    {kAK47, 0.1f, {0, 0.06f, 0.64f}, 42, false},
    {kMP5, 0.1f, {0, 0.05f, 0.39f}, 44, false},
    {kM4, 0.115f, {0, 0.05f, 0.57f}, 40, false},
    {kSniper, 0.12f, {0, 0.05f, 0.94f}, 12, true},
}};

}  // namespace

GunModel GunModelFor(std::string_view name, bool isMelee, float range) {
    constexpr std::pair<std::string_view, GunModel> kNames[] = {
        {"Fists", GunModel::Fists},     {"Knife", GunModel::Knife},  {"Pistol", GunModel::Pistol},
        {"Shotgun", GunModel::Shotgun}, {"AK47", GunModel::AK47},    {"MP5", GunModel::MP5},
        {"M4", GunModel::M4},           {"Sniper", GunModel::Sniper}};
    // Names match exactly, case included, and a match wins over isMelee and range.
    for (const auto& [known, model] : kNames) {
        if (name == known) return model;
    }
    // Melee is tested before reach, since a short reach would otherwise make an unknown blade a
    // pistol. Both limits are inclusive: 40 gives the pistol, 200 the sniper, and 120 falls
    // through to the M4.
    if (isMelee) return GunModel::Knife;
    if (range >= 200) return GunModel::Sniper;
    if (range <= 40) return GunModel::Pistol;
    return GunModel::M4;
}

const GunShape& ShapeOf(GunModel model) {
    // The index is not checked, so model must be one of the named enumerators.
    return kShapes[static_cast<std::size_t>(model)];
}

}  // namespace fps
