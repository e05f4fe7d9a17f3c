#include "gameplay/shown_with_group.h"

#include <gtest/gtest.h>

#include "support/level_fixture.h"

namespace fps {
namespace {

using test::GameplayWorld;

// The objects follow the group a frame later, whatever changed them or the group since: the
// look that found nothing to do must not stand through a change.
TEST(ShownWithGroup, ObjectsFollowTheGroupThroughEveryChange) {
    GameplayWorld game;
    game.AddScene("Level", R"({"objects": [
        {"name": "Enemies"},
        {"name": "Supplies"},
        {"name": "Shelf", "active": false, "children": [{"name": "Crate"}]},
        {"name": "Spare", "active": false},
        {"name": "Rule", "components": [
            {"type": "ShownWithGroup", "group": "Enemies", "objects": ["Supplies", "Shelf/Crate"]}
        ]}
    ]})");
    game.Load("Level");
    game.Step(2);
    GameObject& group = game.Object("Enemies");
    GameObject& supplies = game.Object("Supplies");
    GameObject& crate = game.Object("Shelf/Crate");
    ASSERT_TRUE(supplies.activeSelf());
    ASSERT_TRUE(crate.activeSelf());

    group.SetActive(false);
    game.Step();
    EXPECT_FALSE(supplies.activeSelf());
    EXPECT_FALSE(crate.activeSelf());

    group.SetActive(true);
    game.Step();
    EXPECT_TRUE(supplies.activeSelf());
    EXPECT_TRUE(crate.activeSelf());

    // changed behind its back, under a shown parent and (the hierarchy staying as it was)
    // under a hidden one
    supplies.SetActive(false);
    game.Step();
    EXPECT_TRUE(supplies.activeSelf());
    game.Step();  // settled again
    crate.SetActive(false);
    game.Step();
    EXPECT_TRUE(crate.activeSelf());
    game.Step();

    // other objects given (as a script's set does)
    GameObject& spare = game.Object("Spare");
    game.Get<ShownWithGroup>("Rule").objects = {Ref<GameObject>(&spare)};
    game.Step();
    EXPECT_TRUE(spare.activeSelf());
}

}  // namespace
}  // namespace fps
