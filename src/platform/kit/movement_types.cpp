/*
 * Enters the movement components in the type registry that the caller passes in, each under a
 * string equal to its class name. The strings are plain literals, so renaming a class leaves its
 * registered name unchanged until the literal is edited too. The component headers are included to
 * give Register the full class definitions.
 */
#include "platform/kit/movement_types.h"

#include "platform/kit/aim_down_sights.h"
#include "platform/kit/bobs.h"
#include "platform/kit/gun_sway.h"
#include "platform/kit/input_mapper.h"
#include "platform/kit/mouse_look.h"
#include "platform/kit/player_mover.h"
#include "platform/kit/player_walker.h"
#include "platform/kit/visible_body.h"
#include "platform/kit/water_zone.h"
#include "platform/kit/world_recenter.h"
#include "platform/reflect/type_registry.h"

namespace fps {

void RegisterKitMovementTypes(TypeRegistry& registry) {
    registry.Register<PlayerWalker>("PlayerWalker");
    registry.Register<AimDownSights>("AimDownSights");
    registry.Register<MouseLook>("MouseLook");
    registry.Register<GunSway>("GunSway");
    registry.Register<VisibleBody>("VisibleBody");
    registry.Register<InputMapper>("InputMapper");
    registry.Register<HorizontalBob>("HorizontalBob");
    registry.Register<VerticalBob>("VerticalBob");
    registry.Register<PlayerMover>("PlayerMover");
    registry.Register<WaterZone>("WaterZone");
    registry.Register<WorldRecenter>("WorldRecenter");
}

}  // namespace fps
