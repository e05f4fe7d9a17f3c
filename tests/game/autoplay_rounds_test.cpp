#include <gtest/gtest.h>

#include <set>

#include "game/autoplay/balance_report.h"
#include "game/autoplay/front_end_pilot.h"
#include "game/autoplay/round_pool.h"
#include "platform/scene/scene_manager.h"
#include "support/bot_level.h"

namespace fps {
namespace {

TEST(RoundPool, ResultsSurviveTheWayBackFromAChildProcess) {
    RoundResult sent;
    sent.level = 14;
    sent.seed = 4000000001u;
    sent.weapon = 3;
    sent.skill = "expert";
    sent.round = 17;
    sent.outcome = RoundOutcome::OutOfTime;
    sent.seconds = 123.456;
    sent.damageTaken = 42.5f;
    sent.shots = 77;
    sent.hits = 61;
    sent.kills = 9;
    sent.frames = 12345678901ull;
    sent.gameSeconds = 130.25;
    sent.cpuSeconds = 0.0625;
    sent.stateHash = 0xfedcba9876543210ull;
    sent.error = "two words\nand a line";
    sent.record.firstDamageSeconds = 4.5;
    sent.record.damagePositions = {{1.5f, -2.5f}, {3, 4}};
    sent.record.modeSeconds[2] = 7.25;
    RoundResult back;
    ASSERT_TRUE(DecodeRound(EncodeRound(sent), back));
    EXPECT_EQ(back.level, 14);
    EXPECT_EQ(back.seed, 4000000001u);
    EXPECT_EQ(back.weapon, 3);
    EXPECT_EQ(back.skill, "expert");
    EXPECT_EQ(back.round, 17);
    EXPECT_EQ(back.outcome, RoundOutcome::OutOfTime);
    EXPECT_DOUBLE_EQ(back.seconds, 123.456);
    EXPECT_FLOAT_EQ(back.damageTaken, 42.5f);
    EXPECT_EQ(back.frames, 12345678901ull);
    EXPECT_EQ(back.stateHash, 0xfedcba9876543210ull);
    EXPECT_DOUBLE_EQ(back.cpuSeconds, 0.0625);
    EXPECT_DOUBLE_EQ(back.record.firstDamageSeconds, 4.5);
    EXPECT_EQ(back.record.damagePositions.size(), 2u);
    EXPECT_DOUBLE_EQ(back.record.modeSeconds[2], 7.25);
    EXPECT_EQ(back.error, "two words and a line");
    for (const char* broken : {"", "1 2", "1 2 3 4,0", "x 2 0 \t"})
        EXPECT_FALSE(DecodeRound(broken, back)) << '"' << broken << '"';
}

TEST(RoundPool, EachRoundHasASeedOfItsOwnAndShardsShareTheSweep) {
    // two sweeps a thousand apart used to share all but one round
    std::set<std::uint32_t> seeds;
    std::size_t rounds = 0;
    for (std::uint32_t sweep : {1u, 1001u}) {
        for (const RoundSetup& setup : BuildRounds({1, 20, 50, sweep})) {
            seeds.insert(setup.seed);
            ++rounds;
        }
    }
    EXPECT_EQ(seeds.size(), rounds);
    // weapon and skill tell rounds apart as well
    EXPECT_NE(RoundSeed(1, 1, 0, "average", 0), RoundSeed(1, 1, 1, "average", 0));
    EXPECT_NE(RoundSeed(1, 1, 0, "average", 0), RoundSeed(1, 1, 0, "expert", 0));

    const std::vector<RoundSetup> sweep = BuildRounds({1, 3, 3, 9, 0, 1});
    ASSERT_EQ(sweep.size(), 18u);
    EXPECT_EQ(sweep[3].weapon, 1);  // round 0: level 1-3 with weapon 0, then with weapon 1
    std::multiset<std::uint32_t> shared;
    for (int shard = 1; shard <= 4; ++shard) {
        for (const RoundSetup& setup : ShardOf(sweep, shard, 4))
            shared.insert(setup.seed);
    }
    std::multiset<std::uint32_t> whole;
    for (const RoundSetup& setup : sweep)
        whole.insert(setup.seed);
    EXPECT_EQ(shared, whole);
    EXPECT_TRUE(ShardOf(sweep, 5, 4).empty());
}

TEST(RoundPool, RoundsPlayedInChildProcessesMatchThoseInThisOne) {
    const std::vector<RoundSetup> setups = BuildRounds({1, 2, 2, 5});
    ASSERT_EQ(setups.size(), 4u);
    EXPECT_EQ(setups[0].seed, RoundSeed(5, 1, 0, "average", 0));
    EXPECT_EQ(setups[3].seed, RoundSeed(5, 2, 0, "average", 1));
    EXPECT_EQ(setups[3].round, 1);
    const auto here = PlayRounds(setups, 1);
    int reported = 0;
    const auto apart = PlayRounds(setups, 2, [&](const RoundResult&, int done, int total) {
        EXPECT_EQ(total, 4);
        reported = done;
    });
    EXPECT_EQ(reported, 4);
    ASSERT_EQ(apart.size(), here.size());
    for (std::size_t i = 0; i < setups.size(); ++i) {
        EXPECT_EQ(apart[i].level, setups[i].level);
        EXPECT_EQ(apart[i].seed, setups[i].seed);
        EXPECT_EQ(apart[i].outcome, here[i].outcome) << i;
        EXPECT_EQ(apart[i].frames, here[i].frames) << i;
        EXPECT_EQ(apart[i].shots, here[i].shots) << i;
        EXPECT_EQ(apart[i].hits, here[i].hits) << i;
        EXPECT_DOUBLE_EQ(apart[i].seconds, here[i].seconds) << i;
    }
}

// Rounds on threads of one process share its content caches, type tables and log, and play at
// once: each must end exactly as in a child process of its own, its state hash and every number
// of its row alike. Level 20 brings the spawners' hunters (prefabs made mid-fight).
TEST(RoundPool, RoundsOnThreadsEndByteForByteAsInChildProcesses) {
    std::vector<RoundSetup> setups = BuildRounds({1, 3, 2, 21});
    RoundSetup late;
    late.maxSeconds = 30;
    for (const RoundSetup& setup : BuildRounds({20, 20, 2, 21}, late))
        setups.push_back(setup);
    auto lines = [](const std::vector<RoundResult>& results) {
        std::vector<std::string> encoded;
        for (RoundResult result : results) {
            result.cpuSeconds = 0;  // the one figure of the machine, not of the game
            encoded.push_back(EncodeRound(result));
        }
        return encoded;
    };
    const auto apart = lines(PlayRounds(setups, 2, {}, RoundIsolation::Process));
    std::vector<int> reported;
    const auto together = lines(PlayRounds(
        setups, 3, [&](const RoundResult&, int done, int) { reported.push_back(done); },
        RoundIsolation::Thread));
    ASSERT_EQ(together.size(), setups.size());
    for (std::size_t i = 0; i < setups.size(); ++i) {
        EXPECT_EQ(together[i], apart[i]) << "round " << i;
        EXPECT_EQ(apart[i].find("failed"), std::string::npos) << apart[i];
    }
    ASSERT_EQ(reported.size(), setups.size());  // every round told once, counted up on this thread
    for (std::size_t i = 0; i < reported.size(); ++i)
        EXPECT_EQ(reported[i], static_cast<int>(i + 1));
}

TEST(Replay, ARoundAutoplayDidNotWinPlaysAgainToTheSameState) {
    // a novice given 40 s for the last level: not enough, and the round is played in a child
    // process as autoplay plays it
    RoundSetup setup;
    setup.level = 20;
    setup.seed = 7;
    setup.skill = "novice";
    setup.maxSeconds = 40;
    const auto apart = PlayRounds({setup, setup}, 2);
    ASSERT_EQ(apart.size(), 2u);
    ASSERT_NE(apart[0].outcome, RoundOutcome::Won);
    ASSERT_NE(apart[0].outcome, RoundOutcome::Failed) << apart[0].error;
    const RoundResult again = PlayRound(setup);
    EXPECT_EQ(again.outcome, apart[0].outcome);
    EXPECT_EQ(again.frames, apart[0].frames);
    EXPECT_EQ(again.stateHash, apart[0].stateHash);
    EXPECT_EQ(apart[1].stateHash, apart[0].stateHash);
    setup.skill = "expert";  // the skill is part of the round
    EXPECT_NE(PlayRound(setup).stateHash, again.stateHash);
}

// The balance check of the twenty levels: five rounds each, two processes (CI has two cores).
TEST(Balance, EveryLevelIsWonAndTheLevelsGetNoEasier) {
    const auto results = PlayRounds(BuildRounds({1, 20, 5, 1}), 2);
    const BalanceReport report = SummariseRounds(results);
    EXPECT_EQ(report.failedRounds, 0);
    ASSERT_EQ(report.levels.size(), 20u);
    // the last five levels are tuned to be won in a third to three quarters of the rounds, so one
    // of them may lose five rounds in a row by chance alone (one time in seven at a third): they
    // are held to a win among their 25 rounds together, which chance alone all but never denies
    int lateWins = 0;
    for (const LevelBalance& row : report.levels) {
        EXPECT_EQ(row.rounds, 5) << "level " << row.level;
        if (row.level > 15) {
            lateWins += row.wins;
        } else {
            EXPECT_GE(row.wins, 1) << "level " << row.level << " was never won";
        }
    }
    EXPECT_GE(lateWins, 1) << "levels 16 to 20 were never won";
    // with so few rounds only a later level whose interval lies wholly above an earlier one's
    // is easier beyond chance
    std::string why;
    EXPECT_TRUE(WinRatesHoldOrFallWithinIntervals(report, why)) << why;
}

// The expert finishes every level with every weapon, as the ammunition laid out in the levels
// allows: a first round each, and for the few it loses two more (the hardest levels are won by
// the expert in a few rounds of five, not in every one). Two processes, as CI has two cores.
TEST(Balance, TheExpertFinishesEveryLevelWithEveryWeapon) {
    RoundSetup expert;
    expert.skill = "expert";
    // three rounds of each level and weapon, round by round: round 0 of all first
    const std::vector<RoundSetup> all = BuildRounds({1, 20, 3, 1, 0, 5}, expert);
    const std::size_t pairs = all.size() / 3;
    ASSERT_EQ(pairs, 120u);
    std::vector<bool> won(pairs, false);
    std::vector<std::string> how(pairs);
    for (int round = 0; round < 3; ++round) {
        std::vector<RoundSetup> setups;
        std::vector<std::size_t> pair;
        for (std::size_t i = 0; i < pairs; ++i) {
            if (won[i]) continue;
            setups.push_back(all[round * pairs + i]);
            pair.push_back(i);
        }
        if (setups.empty()) break;
        const std::vector<RoundResult> results = PlayRounds(setups, 2);
        ASSERT_EQ(results.size(), setups.size());
        for (std::size_t k = 0; k < results.size(); ++k) {
            won[pair[k]] = results[k].won();
            how[pair[k]] = OutcomeName(results[k].outcome);
        }
    }
    for (std::size_t i = 0; i < pairs; ++i) {
        EXPECT_TRUE(won[i]) << "level " << all[i].level << " weapon " << all[i].weapon << ": "
                            << how[i] << " in three rounds";
    }
}

TEST(FrontEndPilot, GoesThroughTheMenusToTheLevelAPlayerCanChoose) {
    struct Case {
        int level, weapon;
        FrontEndPilot::Status status;
        int levelIndex;
        const char* error;
    };
    const Case cases[] = {
        {0, 0, FrontEndPilot::Status::InLevel, 1, ""},  // a fresh store opens levels 1 and 2
        {1, 3, FrontEndPilot::Status::InLevel, 0, ""},
        {5, 0, FrontEndPilot::Status::Failed, 0, "level 5 is locked"},
    };
    for (const Case& c : cases) {
        GameOptions options;
        options.inMemoryPrefs = true;
        Game game(options);
        std::string error;
        ASSERT_TRUE(game.Boot("", error)) << error;
        FrontEndPilot pilot(c.level, c.weapon);
        FrontEndPilot::Status status = FrontEndPilot::Status::OnTheWay;
        for (int frame = 0; frame < 30 * 60 && status == FrontEndPilot::Status::OnTheWay; ++frame) {
            status = pilot.Step(game.world(), error);
            game.RunFrame();
        }
        ASSERT_EQ(status, c.status) << "level " << c.level << ": " << error;
        if (status == FrontEndPilot::Status::InLevel) {
            EXPECT_EQ(CrossSceneState::Of(game.classWide()).levelNumberM, c.levelIndex);
            EXPECT_EQ(pilot.chosenLevel(), c.levelIndex + 1);
            EXPECT_EQ(game.prefs().GetInt("currentWeapon"), c.weapon);
        } else {
            EXPECT_EQ(error, c.error);
        }
    }
}

}  // namespace
}  // namespace fps
