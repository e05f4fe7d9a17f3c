#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/reflect/type_info.h"

namespace fps {

/// Level content that belongs to a level but must not count as its enemies (friends, move
/// triggers): `objects` are shown while `group` (the level's enemy group, which the level set-up
/// shows for its level alone) is shown, and hidden otherwise. It polls each frame, so the
/// objects follow the group one frame after the set-up; what they hold starts then.
class ShownWithGroup final : public Component {
public:
    Ref<GameObject> group;
    std::vector<Ref<GameObject>> objects;

    static void Describe(Builder<ShownWithGroup>& type);

    void Update() override;
};

}  // namespace fps
