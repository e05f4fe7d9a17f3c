/*
 * Plays one level with the bot and sums up how it went. PlayRound builds a game in memory, stores
 * the weapon and level, boots the gameplay scene, attaches the bot and hands over to
 * PlayAttachedRound, which steps frames until a panel, the time limit, a stall or a quit ends its
 * loop. The RoundTally on the player's object is the shared state: the loop reads it for progress,
 * stalls and the final figures. AttachAutoPlayer must therefore come before PlayAttachedRound,
 * which returns a failed result when it finds no tally or controller.
 */
#include "game/autoplay/level_round.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "game/autoplay/auto_player.h"
#include "game/autoplay/bot_senses.h"
#include "game/autoplay/game_state_hash.h"
#include "game/autoplay/round_tally.h"
#include "game/game.h"
#include "game/game_types.h"
#include "gameplay/cross_scene_state.h"
#include "gameplay/enemy_manager.h"
#include "gameplay/game_master.h"
#include "platform/app/application.h"
#include "platform/core/found_components.h"
#include "platform/core/thread_clock.h"
#include "platform/core/world.h"
#include "platform/kit/npc_health.h"
#include "platform/kit/player_vitals.h"
#include "platform/reflect/type_registry.h"

namespace fps {

// There is no default case, so a compiler can warn when an outcome is added without a name; only a
// value outside the enumerators reaches the "?".
const char* OutcomeName(RoundOutcome outcome) {
    switch (outcome) {
        case RoundOutcome::Won:
            return "won";
        case RoundOutcome::Lost:
            return "lost";
        case RoundOutcome::OutOfTime:
            return "out of time";
        case RoundOutcome::Stuck:
            return "stuck";
        case RoundOutcome::Failed:
            return "failed";
    }
    return "?";
}

namespace {

/// Watches a round for progress towards its end: a hit, a kill, or the player nearer to a
/// living enemy than ever before (by a metre). The judge sees the whole level; the bot does not.
class ProgressWatch {
public:
    // Compares with the state at the last progress, not at the last frame, so a slow approach adds
    // up: from a closest of 12 m, 11.5 m is no progress and leaves the mark at 12, but 10.9 m
    // counts and restarts the wait.
    bool Stalled(World& world, const RoundTally& tally, double played) {
        const float nearest = NearestEnemy(world);
        if (tally.hits != hits_ || tally.kills != kills_ || nearest < closest_ - 1.0f) {
            hits_ = tally.hits;
            kills_ = tally.kills;
            // A hit also lands here while the player stands further off than before. The minimum
            // keeps the mark from growing, or walking to and fro would pass as progress.
            closest_ = std::min(closest_, nearest);
            lastProgress_ = played;
        }
        return played - lastProgress_ >= kStuckSeconds;
    }

private:
    float NearestEnemy(World& world) {
        const PlayerVitals* vitals = player_.FirstIn(world);
        float nearest = std::numeric_limits<float>::max();
        // The largest float means "no enemy to measure"; it can't undercut the closest distance,
        // so only hits and kills then count as progress.
        if (!vitals) return nearest;
        const Vec3 player = vitals->transform().position();
        for (const NPCHealth* npc : npcs_.In(world)) {
            if (npc->isDead || npc->hitPoints <= 0 || !LooksHostile(npc->gameObject())) continue;
            nearest = std::min(nearest, math::Distance(player, npc->transform().position()));
        }
        return nearest;
    }

    int hits_ = 0;
    int kills_ = 0;
    float closest_ = std::numeric_limits<float>::max();
    double lastProgress_ = 0;
    // asked every frame: searched for again only when the scene changes
    FoundComponents<NPCHealth> npcs_;
    FoundComponents<PlayerVitals> player_;
};

}  // namespace

bool AttachAutoPlayer(World& world, BotSkill skill) {
    PlayerVitals* vitals = world.FindObjectOfType<PlayerVitals>();
    if (!vitals) return false;
    GameObject& player = vitals->gameObject();
    // Parts already on the player are reused, so attaching twice leaves one tally and one bot and
    // only applies the skill anew.
    if (!player.GetComponent<RoundTally>()) player.AddComponent<RoundTally>();
    AutoPlayer* bot = player.GetComponent<AutoPlayer>();
    if (!bot) bot = player.AddComponent<AutoPlayer>();
    bot->ApplySkill(skill);
    return true;
}

RoundResult PlayAttachedRound(World& world, const std::function<void()>& step, double maxSeconds,
                              const RoundProgressFn& progress) {
    RoundResult result;
    const double cpuStart = ThreadCpuSeconds();
    // The world's counters may already be running, so the start values are kept and the result
    // holds differences.
    const std::uint64_t firstFrame = world.time().frameCount;
    const double firstTime = world.time().time;
    PlayerVitals* vitals = world.FindObjectOfType<PlayerVitals>();
    RoundTally* tally = vitals ? vitals->gameObject().GetComponent<RoundTally>() : nullptr;
    GameMaster* master = world.FindObjectOfType<GameMaster>();
    EnemyManager* enemies = world.FindObjectOfType<EnemyManager>();
    // Only the player's tally and the controller are required. The enemy manager may be missing,
    // since it feeds nothing but the progress report.
    if (!tally || !master) {
        result.error = "the scene has no player with the bot, or no gameplay controller";
        return result;
    }
    double nextReport = 1;
    ProgressWatch watch;
    for (;;) {
        step();
        // The outcome keeps its initial Failed here; the figures below the loop are still filled
        // in.
        if (world.application().IsQuitRequested()) {
            result.error = "the game quit";
            break;
        }
        // A negative start time means the level has not begun. Played time then stays 0, so the
        // stall clock does not run yet.
        const double played = tally->startTime >= 0 ? world.time().time - tally->startTime : 0;
        if (progress && played >= nextReport) {
            // Moves on by one second, not to the current time. If a frame jumps from 0.9 to 3.2 s,
            // this frame reports and so do the next two, until the count has caught up.
            nextReport += 1;
            const AutoPlayer* bot = vitals->gameObject().GetComponent<AutoPlayer>();
            progress({played, static_cast<int>(vitals->hitPoints),
                      enemies ? enemies->totalEnemy : 0, tally->shots, tally->hits,
                      bot ? BotModeName(bot->mode) : ""});
        }
        // The panels are looked at before the clock, so a level won in the very frame that reaches
        // the time limit still counts as won.
        if (master->PanelName == GameMaster::kLevelCompletPanel) {
            result.outcome = RoundOutcome::Won;
            break;
        }
        if (master->PanelName == GameMaster::kGameOverPanel) {
            result.outcome = RoundOutcome::Lost;
            break;
        }
        if (played >= maxSeconds) {
            result.outcome = RoundOutcome::OutOfTime;
            break;
        }
        if (watch.Stalled(world, *tally, played)) {
            result.outcome = RoundOutcome::Stuck;
            break;
        }
    }
    // the end panel shows in the frame after the switch, and only then is the next level
    // unlocked: play on until a player would see it
    const GameObject* panel = result.won() ? master->LevelCompletPanel.Get()
                              : result.outcome == RoundOutcome::Lost ? master->GameOverPanel.Get()
                                                                     : nullptr;
    // At most 10 extra frames, so a panel that never shows can't hang the round. Other outcomes
    // have no panel and skip this. These frames count towards the frames and game time below.
    for (int frame = 0; panel && !panel->activeInHierarchy() && frame < 10; ++frame)
        step();
    result.level = master->level + 1;  // the controller learns its level when it starts
    // a stuck round ends where it stalled out: its time is the time played
    result.seconds = result.outcome == RoundOutcome::OutOfTime ? maxSeconds : tally->DecidedAfter();
    result.damageTaken = tally->damageTaken;
    result.shots = tally->shots;
    result.hits = tally->hits;
    result.kills = tally->kills;
    result.record = tally->record();
    result.frames = world.time().frameCount - firstFrame;
    result.gameSeconds = world.time().time - firstTime;
    result.cpuSeconds = ThreadCpuSeconds() - cpuStart;
    // Taken after the extra panel frames, so the hash describes that later state and not the frame
    // that decided the round.
    result.stateHash = HashGameState(world);
    return result;
}

RoundResult PlayRound(const RoundSetup& setup, const RoundProgressFn& progress,
                      const RoundFrameFn& afterFrame) {
    GameOptions options;
    options.inMemoryPrefs = true;
    options.seed = setup.seed;
    options.contentDir = setup.contentDir;
    Game game(options);
    game.prefs().SetInt("currentWeapon", setup.weapon);
    // Levels are counted from 0 here: setup level 7 is stored as 6. It has to be in place before
    // Boot, which starts the scene that plays it.
    CrossSceneState::Of(game.classWide()).levelNumberM = setup.level - 1;
    RoundResult result;
    // Applied twice: first so that an early failure still says which round it was, then again
    // because the result of PlayAttachedRound replaces the whole object and knows nothing of seed,
    // weapon, skill or round.
    auto identify = [&setup](RoundResult& r) {
        r.level = setup.level;
        r.seed = setup.seed;
        r.weapon = setup.weapon;
        r.skill = setup.skill;
        r.round = setup.round;
    };
    identify(result);
    BotSkill skill = BotSkill::Average;
    if (!ParseSkill(setup.skill, skill)) {
        result.error = "no skill named '" + setup.skill + "' (novice, average, expert)";
        return result;
    }
    std::string error;
    if (!game.Boot("GamePlay", error)) {
        result.error = error;
        return result;
    }
    if (!AttachAutoPlayer(game.world(), skill)) {
        result.error = "the gameplay scene has no player";
        return result;
    }
    result = PlayAttachedRound(
        game.world(),
        [&game, &afterFrame] {
            game.RunFrame();
            if (afterFrame) afterFrame(game.world());
        },
        setup.maxSeconds, progress);
    identify(result);
    game.Shutdown();
    return result;
}

}  // namespace fps
