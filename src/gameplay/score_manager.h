#pragma once

#include "platform/core/class_wide_values.h"
#include "platform/core/component.h"
#include "platform/core/world.h"
#include "platform/reflect/type_info.h"
#include "platform/ui/text.h"

namespace fps {

/// The player's point balance: one class-wide value shared by every score keeper of every scene,
/// shown in `scoreText` and mirrored in the store under "HightScore". Every active score keeper
/// stores and saves the balance each frame and again after each change, so memory and store never
/// differ by more than the changes of the current frame. It accepts any amount: callers check
/// prices before they subtract.
class ScoreManager final : public Component {
public:
    static constexpr const char* kScoreKey = "HightScore";

    /// The balance in points, class-wide; no lower bound.
    static int& score(ClassWideValues& values) { return values.Get<Balance>().score; }
    static int& score(World& world) { return score(world.classWide()); }
    Ref<Text> scoreText;

    static void Describe(Builder<ScoreManager>& type);

    void Start() override;
    void Update() override;

    void AddScore(int newScoreValue);
    void MinusScore(int newvalue);
    /// Shows the balance, stores it under "HightScore" and saves the store.
    void UpdateScore();

private:
    struct Balance {
        int score = 0;
    };
    int& score() { return score(world()); }
};

}  // namespace fps
