#pragma once

#include <cstdio>
#include <functional>

#include "game/autoplay/level_round.h"

namespace fps {

class Button;
class Game;

/// What `fpsgame play` does with no window: the front end gone through as a person would and
/// the level played by the bot.
struct HeadlessPlayOptions {
    int level = 0;            ///< 1 to 20, or 0 for the highest level unlocked
    int weapon = 0;           ///< as on the selection screen
    double maxSeconds = 600;  ///< game seconds at most, menus included
    /// One frame of the game; empty: the game's fixed frame. A recording wraps it.
    std::function<void()> frame;
    /// Told of each on-screen button just before the bot's pilot clicks it.
    std::function<void(const Button&)> clicked;
};

/// Plays the booted game headless, printing to `out` the screens passed, a progress line a
/// second while the level plays and a closing summary. Returns the program's exit status: 0
/// when the level was played to its end or to the time bound, 1 when the front end could not be
/// got through.
int PlayHeadless(Game& game, const HeadlessPlayOptions& options, std::FILE* out);

/// The line a second of a round being played.
void PrintRoundProgress(const RoundProgress& progress, std::FILE* out);

/// The closing line of a round: outcome, time, accuracy, damage, and the speed of the run.
void PrintRoundSummary(const RoundResult& result, std::FILE* out);

}  // namespace fps
