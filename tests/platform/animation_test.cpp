#include <gtest/gtest.h>

#include "platform/animation/animator.h"
#include "platform/platform_types.h"
#include "platform/test_world.h"

namespace fps {
namespace {

class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() {
        RegisterPlatformTypes(env.types);
        env.AddScene("Model", R"({"objects": [{"name": "Soldier", "components": [
            {"type": "Animator", "parameters": [{"name": "Idle", "value": true},
                                                {"name": "Walk"}]}]}]})");
        env.Load("Model");
        animator = env.world().FindByPath("Soldier")->GetComponent<Animator>();
    }

    std::string Call(const std::string& operation, std::vector<FieldValue> args) {
        std::string error, result;
        EXPECT_TRUE(env.world().CallOperation(*animator, operation, args, error, &result)) << error;
        return result;
    }

    test::TestWorld env;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, DeclaredParametersStartAtTheirSceneValuesAndNewOnesAppearOnFirstSet) {
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(animator->GetBool("Idle"));
    EXPECT_FALSE(animator->GetBool("Walk"));
    EXPECT_FALSE(animator->GetBool("Run"));  // never declared nor set
    EXPECT_FALSE(animator->HasParameter("Run"));

    animator->SetBool("Idle", false);
    animator->SetBool("Attacking", true);
    animator->SetBool("Attacking", true);  // setting again changes the value, not the list
    EXPECT_FALSE(animator->GetBool("Idle"));
    EXPECT_TRUE(animator->GetBool("Attacking"));
    ASSERT_EQ(animator->parameters.size(), 3u);
    EXPECT_EQ(animator->parameters.back().name, "Attacking");
}

TEST_F(AnimatorTest, ScriptsSetAndReadParametersByName) {
    ASSERT_NE(animator, nullptr);
    Call("SetBool", {FieldValue::FromText("Run"), FieldValue::FromText("true")});
    EXPECT_EQ(Call("GetBool", {FieldValue::FromText("Run")}), "true");
    EXPECT_EQ(Call("GetBool", {FieldValue::FromText("Walk")}), "false");
    const FieldInfo* field = animator->type()->FindField("parameters");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->write(static_cast<const Component*>(animator)),
              R"([{"name":"Idle","value":true},{"name":"Walk","value":false},)"
              R"({"name":"Run","value":true}])");
}

}  // namespace
}  // namespace fps
