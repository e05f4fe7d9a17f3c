#include <gtest/gtest.h>

#include "platform/animation/animation.h"
#include "platform/animation/animator.h"
#include "platform/platform_types.h"
#include "support/test_world.h"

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

AnimationClip Clip(const char* name, float length, std::vector<Vec2> keys) {
    AnimationClip clip;
    clip.name = name;
    clip.length = length;
    clip.curves.push_back({"localPosition.x", std::move(keys)});
    return clip;
}

// Set up as an NPC's model is on enable: everything loops by default, "shoot" plays once on
// the default layer, the locomotion clips lie on layer -1 beneath it, "walk" runs at twice its
// speed. All clips drive the same channel, so the channel tells which one shows.
TEST(AnimationTest, AShotPlaysOnceOverTheWalkCycleAndCrossFadesBeneathItLeaveItRunning) {
    test::TestWorld env;
    RegisterPlatformTypes(env.types);
    GameObject* model = env.Create("Model");
    auto* animation = model->AddComponent<Animation>();
    animation->playAutomatically = false;
    // "shoot" first in the list: list order must not decide what shows
    animation->clips = {Clip("shoot", 1, {{0, 5}, {1, 5}}), Clip("idle", 1, {{0, 1}, {1, 1}}),
                        Clip("walk", 1, {{0, 0}, {1, 1}}), Clip("run", 1, {{0, 0}, {1, 1}})};
    animation->wrapMode = WrapMode::Loop;
    animation->State("shoot")->wrapMode = WrapMode::Once;
    for (const char* locomotion : {"idle", "walk", "run"})
        animation->State(locomotion)->layer = -1;
    animation->State("walk")->speed = 2;
    animation->Stop();
    const auto x = [&] { return model->transform().localPosition().x; };

    animation->CrossFade("idle", 0);
    env.Step();  // frames of 0.25 s
    EXPECT_FLOAT_EQ(x(), 1);
    animation->CrossFade("shoot", 0);
    env.Step();
    EXPECT_FLOAT_EQ(x(), 5);
    EXPECT_TRUE(animation->IsPlaying("idle"));
    animation->CrossFade("walk", 0);
    env.Step();
    EXPECT_FLOAT_EQ(x(), 5);
    EXPECT_TRUE(animation->IsPlaying("shoot")) << "a cross-fade on layer -1 cut the shot";
    EXPECT_FALSE(animation->IsPlaying("idle"));
    env.Step(2);  // the shot's second is over: it stops once
    EXPECT_FALSE(animation->IsPlaying("shoot"));
    env.Step(2);
    // the walk, 1.25 s in at twice its speed: 2.5 s of a 1 s loop
    EXPECT_TRUE(animation->IsPlaying("walk"));
    EXPECT_FLOAT_EQ(x(), 0.5f);

    const FieldInfo* playing = animation->type()->FindField("playingClips");
    ASSERT_NE(playing, nullptr);
    EXPECT_EQ(playing->write(static_cast<const Component*>(animation)), R"(["walk"])");
    animation->Stop();
    EXPECT_FALSE(animation->isPlaying());
}

// A float field for curves to drive.
class Dial final : public Component {
public:
    float value = 0;
    static void Describe(Builder<Dial>& type) { type.Field("value", &Dial::value); }
};

// Where a curve writes is found from its target once, and must be found again whenever what
// the target names may be another thing: the scene changed, the target changed, or the curve
// was copied to another object.
TEST(AnimationTest, ACurveWritesWhereItsTargetNamesAfterEveryChange) {
    test::TestWorld env;
    RegisterPlatformTypes(env.types);
    env.types.Register<Dial>("Dial");
    GameObject* model = env.Create("Model");
    GameObject* knob = env.Create("Knob", model);
    auto* animation = model->AddComponent<Animation>();
    animation->playAutomatically = false;
    animation->wrapMode = WrapMode::Loop;
    AnimationClip turn = Clip("turn", 1, {{0, 3}, {1, 3}});
    turn.curves[0].target = "Knob:Dial.value";
    animation->clips = {turn};
    animation->Play("turn");
    env.Step();  // nothing by that name yet: nothing written

    // the dial comes after the clip began
    Dial* dial = knob->AddComponent<Dial>();
    env.Step();
    EXPECT_FLOAT_EQ(dial->value, 3);

    // the curve is pointed at the transform instead
    dial->value = 0;
    animation->clips[0].curves[0].target = "localPosition.y";
    env.Step();
    EXPECT_FLOAT_EQ(model->transform().localPosition().y, 3);
    EXPECT_FLOAT_EQ(dial->value, 0);

    // the same clips played on another object write to that object's dial
    animation->clips[0].curves[0].target = "Knob:Dial.value";
    env.Step();
    GameObject* copy = env.Create("Copy");
    Dial* own = env.Create("Knob", copy)->AddComponent<Dial>();
    auto* copied = copy->AddComponent<Animation>();
    copied->playAutomatically = false;
    copied->wrapMode = WrapMode::Loop;
    copied->clips = animation->clips;
    copied->clips[0].curves[0].keys = {{0, 7}, {1, 7}};
    copied->Play("turn");
    env.Step();
    EXPECT_FLOAT_EQ(own->value, 7);
    EXPECT_FLOAT_EQ(dial->value, 3);
}

}  // namespace
}  // namespace fps
