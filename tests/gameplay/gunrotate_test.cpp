#include "gameplay/gunrotate.h"

#include <gtest/gtest.h>

#include "support/level_fixture.h"
#include "platform/core/math.h"

namespace fps {
namespace {

using test::GameplayWorld;

TEST(Gunrotate, TurnsAboutItsOwnUpAxisByAFixedStepEachFrameEvenWhenFrozen) {
    // a model lying on its side under a turned stand: its own up axis is neither the stand's
    // nor the world's
    GameplayWorld game;
    game.AddScene("Display", R"({"objects": [
        {"name": "Stand", "rotation": [0, 40, 0], "children": [
            {"name": "Model", "rotation": [90, 0, 0], "components": [{"type": "Gunrotate"}]}]}
    ]})");
    game.Load("Display");
    Transform& model = game.Object("Stand/Model").transform();
    const Quat before = model.rotation();
    const Vec3 upBefore = model.up();

    game.world().time().timeScale = 0;
    game.Step(50);

    EXPECT_LT(math::Angle(model.up(), upBefore), 1e-2f);
    EXPECT_NEAR(math::Angle(model.rotation(), before), 50 * 0.2f, 1e-2f);
}

}  // namespace
}  // namespace fps
