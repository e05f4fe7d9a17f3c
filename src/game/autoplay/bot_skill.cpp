#include "game/autoplay/bot_skill.h"

namespace fps {

namespace {

// A novice answers late, sprays, turns slowly, stands in the open until badly hurt and never
// thinks of crouching; an expert answers in a fifth of a second, holds its aim on a runner and
// is behind cover at the first real hurt.
constexpr SkillProfile kNovice{0.6f, 5.0f, 0.25f, 150, 25, 1.5f, false, false};
constexpr SkillProfile kAverage{0.35f, 2.5f, 0.1f, 270, 45, 3, true, true};
constexpr SkillProfile kExpert{0.2f, 1.0f, 0.02f, 420, 60, 3, true, true};

}  // namespace

const SkillProfile& ProfileOf(BotSkill skill) {
    switch (skill) {
        case BotSkill::Novice:
            return kNovice;
        case BotSkill::Expert:
            return kExpert;
        case BotSkill::Average:
            break;
    }
    return kAverage;
}

const char* SkillName(BotSkill skill) {
    return EnumNames<BotSkill>::names[static_cast<std::size_t>(skill)].data();
}

bool ParseSkill(std::string_view text, BotSkill& skill) {
    const auto& names = EnumNames<BotSkill>::names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == text) {
            skill = static_cast<BotSkill>(i);
            return true;
        }
    }
    return false;
}

}  // namespace fps
