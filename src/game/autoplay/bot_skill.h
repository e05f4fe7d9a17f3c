#pragma once

#include <array>
#include <string_view>

#include "platform/reflect/codec.h"

namespace fps {

/// How well the bot plays: a player new to shooters, a regular one, a practised one.
enum class BotSkill { Novice, Average, Expert };

template <>
struct EnumNames<BotSkill> {
    static constexpr std::array<std::string_view, 3> names = {"novice", "average", "expert"};
};

/// The numbers behind a skill: how quickly it answers what it sees, how well it aims, how it
/// moves and uses cover.
struct SkillProfile {
    float reactionTime;     ///< seconds from first sight of an enemy to its first shot
    float aimErrorDegrees;  ///< widest miss of a fresh aim, degrees; narrows as it holds
    float trackingLag;      ///< seconds the aim trails a moving body by
    float turnSpeed;        ///< degrees per second the view turns at most
    float coverHitPoints;   ///< below this it fights from cover
    float coverSeconds;     ///< seconds it keeps to cover after the last hit it took
    bool crouchesInCover;   ///< uses cover that hides only a crouching body
    bool sprints;           ///< runs on long walks
};

const SkillProfile& ProfileOf(BotSkill skill);
const char* SkillName(BotSkill skill);
/// "novice", "average" or "expert"; false for anything else.
bool ParseSkill(std::string_view text, BotSkill& skill);

}  // namespace fps
