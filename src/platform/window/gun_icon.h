#pragma once

#include "platform/render/gun_models.h"
#include "platform/window/screen_layout.h"

struct ImDrawList;

namespace fps {

class World;

/// A weapon's picture: its model seen from the side, muzzle to the right, filling `rect` as far
/// as its proportions let it. The same blocks the hand holds in the 3D view.
void PaintGunIcon(ImDrawList& draw, const ScreenRect& rect, GunModel model);

/// The picture of the gun a screen shows: the weapon selection's shown model ("Weapons", one
/// child active) left of its stats ("Canvas/Stats/..."), and the shop's page ("Models", one
/// "GunN" active) under that page's "Name".
void PaintShownGuns(ImDrawList& draw, const World& world, const ScreenLayout& layout);

}  // namespace fps
