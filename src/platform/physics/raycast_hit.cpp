/*
 * Registers the five fields of a hit with the reflection builder, each under a text name that
 * stays fixed if the member is renamed.
 */
#include "platform/physics/raycast_hit.h"

#include "platform/physics/collider.h"
#include "platform/reflect/type_info.h"

namespace fps {

void RaycastHit::Describe(Builder<RaycastHit>& type) {
    type.Field("point", &RaycastHit::point)
        .Field("normal", &RaycastHit::normal)
        .Field("distance", &RaycastHit::distance)
        .Field("collider", &RaycastHit::collider)
        .Field("object", &RaycastHit::object);
}

}  // namespace fps
