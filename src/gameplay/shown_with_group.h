#pragma once

#include <cstdint>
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

    void Awake() override;
    void Update() override;

private:
    // The scene and the fields as of the last look that found nothing to change: while they
    // stand, the objects still follow the group.
    std::uint64_t settledAt_ = 0;
    bool settled_ = false;
    Ref<GameObject> settledGroup_;
    std::vector<Ref<GameObject>> settledObjects_;
};

}  // namespace fps
