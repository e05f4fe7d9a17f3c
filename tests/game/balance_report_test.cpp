/*
 * Checks the balance reporting on rounds built by hand, so no game is played and the expected
 * figures can be worked out on paper. Lists of round results go through SummariseRounds, and the
 * report it returns feeds the CSV and table writers, the baseline comparison, the rising win rate
 * checks and the two charts. The statistics and range parsers are called directly with tables of
 * cases. Charts are judged by counting or comparing pixels, so the colours and layout constants of
 * the drawing code are part of what is pinned here. The tests share two builders and no state, so
 * they can run in any order.
 */
#include <gtest/gtest.h>
#include <stb_image.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "game/autoplay/balance_chart.h"
#include "game/autoplay/balance_report.h"

namespace fps {
namespace {

// Fields not set here, such as the weapon, keep the defaults of RoundResult; a test that needs
// another value sets it on the returned copy.
RoundResult Round(int level, RoundOutcome outcome, double seconds, float damage, int shots,
                  int kills) {
    RoundResult r;
    r.level = level;
    r.outcome = outcome;
    r.seconds = seconds;
    r.damageTaken = damage;
    r.shots = shots;
    r.kills = kills;
    // The same in every round, so the speed of a summary does not depend on how many rounds went
    // into it: 10 s of game over 0.01 s of processor time is 1000.
    r.frames = 600;
    r.cpuSeconds = 0.01;
    return r;
}

// Several tests below hold figures worked out from these nine rounds, the CSV text among them, so
// a changed number or an added round has to be carried through to all of them.
std::vector<RoundResult> SampleRounds() {
    using enum RoundOutcome;
    return {
        // level 2 listed first: the report still runs in level order
        Round(2, Won, 30, 10, 12, 3),       Round(2, Lost, 50, 97, 20, 2),
        Round(2, OutOfTime, 300, 40, 8, 1), Round(1, Won, 12, 0, 9, 2),
        Round(1, Won, 20, 5, 8, 2),         Round(1, Won, 16, 15, 10, 2),
        Round(1, Won, 10, 0, 9, 2),         Round(3, Lost, 40, 99, 0, 0),
        Round(3, Failed, 0, 0, 0, 0),  // could not be run: not a round of the level
    };
}

TEST(BalanceReport, SumsUpEachLevelWithMediansAndShotsPerKill) {
    BalanceReport report = SummariseRounds(SampleRounds());
    ASSERT_EQ(report.levels.size(), 3u);
    const LevelBalance& one = report.levels[0];
    EXPECT_EQ(one.level, 1);
    EXPECT_EQ(one.rounds, 4);
    EXPECT_EQ(one.wins, 4);
    EXPECT_DOUBLE_EQ(one.winRate, 1.0);
    EXPECT_DOUBLE_EQ(one.medianWinSeconds, 14);  // even count: between 12 and 16
    EXPECT_DOUBLE_EQ(one.medianDamage, 2.5);
    // Totals are divided, not averaged per round: 9 + 8 + 10 + 9 shots over four times 2 kills.
    EXPECT_DOUBLE_EQ(one.shotsPerKill, 36.0 / 8);

    const LevelBalance& two = report.levels[1];
    EXPECT_EQ(two.rounds, 3);
    EXPECT_EQ(two.wins, 1);
    EXPECT_NEAR(two.winRate, 1.0 / 3, 1e-12);
    EXPECT_DOUBLE_EQ(two.medianWinSeconds, 30);  // over the won rounds only
    EXPECT_DOUBLE_EQ(two.medianDamage, 40);      // over every round
    EXPECT_DOUBLE_EQ(two.shotsPerKill, 40.0 / 6);

    // With no win there is no median time, and with no kill no ratio; both are NaN rather than 0,
    // which would read as a real figure. The single round counted shows that the Failed one was
    // left out.
    const LevelBalance& three = report.levels[2];
    EXPECT_EQ(three.rounds, 1);
    EXPECT_TRUE(std::isnan(three.medianWinSeconds));
    EXPECT_TRUE(std::isnan(three.shotsPerKill));

    // One win does not clear a level: level 2 won one of three and is still named, ahead of level
    // 3, which won none.
    EXPECT_EQ(report.firstFailingLevel, 2);
    EXPECT_EQ(report.failedRounds, 1);
    EXPECT_NEAR(report.speed, 8 * 10.0 / (8 * 0.01), 1e-6);  // 600 frames are 10 s headless
}

// The whole text is compared, so column order and the number of decimals are fixed too. Quartiles
// interpolate between sorted values: for level 1's wins of 10, 12, 16 and 20 s the first lies
// three quarters of the way from 10 to 12, at 11.50. What is NaN in the report becomes an empty
// field, as in level 3's row.
TEST(BalanceReport, WritesTheCsvWithAHeaderAndARowPerLevel) {
    std::ostringstream csv;
    WriteBalanceCsv(SummariseRounds(SampleRounds()), csv);
    EXPECT_EQ(csv.str(),
              "level,rounds,wins,lost,out_of_time,stuck,win_rate,win_rate_low,win_rate_high,"
              "q1_seconds_to_win,median_seconds_to_win,q3_seconds_to_win,median_damage_taken,"
              "shots_per_kill\n"
              "1,4,4,0,0,0,1.000,0.510,1.000,11.50,14.00,17.00,2.5,4.500\n"
              "2,3,1,1,1,0,0.333,0.061,0.792,30.00,30.00,30.00,40.0,6.667\n"
              "3,1,0,1,0,0,0.000,0.000,0.793,,,,99.0,\n");
    std::ostringstream table;
    PrintBalanceTable(SummariseRounds(SampleRounds()), table);
    EXPECT_NE(table.str().find("the bot first fails at level 2"), std::string::npos) << table.str();
}

// The tolerance is 0.4 and a rise of exactly that much still passes, as from 0.6 to 1.0. An empty
// report holds as well, having nothing to compare.
TEST(BalanceReport, WinRatesMayFallButNotRiseBeyondNoise) {
    struct Case {
        std::vector<double> rates;
        bool holds;
    };
    const Case cases[] = {
        {{1.0, 1.0, 0.8, 0.4, 0.0}, true},
        {{1.0, 0.6, 1.0}, true},        // back up by 0.4: within the noise
        {{1.0, 0.4, 1.0}, false},       // back up by 0.6
        {{0.6, 0.2, 0.2, 0.8}, false},  // measured against every earlier level, not the last
        {{}, true},
    };
    for (const Case& c : cases) {
        // Built by hand with only the level and the rate, as this check is about win rates and
        // needs no rounds behind them.
        BalanceReport report;
        for (std::size_t i = 0; i < c.rates.size(); ++i) {
            LevelBalance& row = report.levels.emplace_back();
            row.level = static_cast<int>(i) + 1;
            row.winRate = c.rates[i];
        }
        std::string why;
        EXPECT_EQ(WinRatesHoldOrFall(report, 0.4, why), c.holds) << why;
        if (!c.holds) {
            EXPECT_NE(why.find("level"), std::string::npos);
        }
    }
}

// Either a single number or two joined by a dash, within 1 to 20 and in rising order. Spaces, a
// missing end and letters are refused.
TEST(BalanceReport, LevelRangesFromTheCommandLine) {
    struct Case {
        const char* text;
        bool ok;
        int first, last;
    };
    const Case cases[] = {
        {"1-20", true, 1, 20}, {"7", true, 7, 7},      {"3-5", true, 3, 5},  {"0-3", false, 0, 0},
        {"5-3", false, 0, 0},  {"1-21", false, 0, 0},  {"a-b", false, 0, 0}, {"", false, 0, 0},
        {"1-", false, 0, 0},   {"1 - 3", false, 0, 0},
    };
    for (const Case& c : cases) {
        int first = 0, last = 0;
        std::string error;
        EXPECT_EQ(ParseLevelRange(c.text, first, last, error), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(first, c.first) << c.text;
            EXPECT_EQ(last, c.last) << c.text;
        } else {
            // The message has to quote the text as typed, so that the user can tell which argument
            // was refused.
            EXPECT_NE(error.find(c.text), std::string::npos) << error;
        }
    }
}

TEST(BalanceChart, DrawsABarPerLevelAsTallAsItsWinRateAndWritesAPng) {
    BalanceReport report = SummariseRounds(SampleRounds());
    RgbImage chart = DrawBalanceChart(report);
    ASSERT_GT(chart.width, 0);
    // level 1's bar (won always) runs full height, level 3's (never won) only a sliver
    auto pixel = [&](int x, int y) {
        // Rows lie one after another from the top, three bytes to a pixel with no padding, hence
        // the index times 3.
        const std::uint8_t* p = &chart.pixels[static_cast<std::size_t>(y * chart.width + x) * 3];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    using Layout = BalanceChartLayout;
    auto barHeight = [&](int bar) {
        // inside the bar, clear of the interval's whisker down its middle
        const int x = Layout::kLeft + Layout::kBarGap / 2 + bar * Layout::kPitch + 4;
        int height = 0;
        for (int y = Layout::kTop + Layout::kPlotHeight - 1; y > 0; --y) {
            auto [r, g, b] = pixel(x, y);
            // Unequal red and green keep a plain grey of 60 from being counted. A bar whose mix
            // had equal red and green would be missed too, so the rates sampled here must not give
            // one.
            if (b == 60 && (r != g)) ++height;  // bar colours mix red and green over blue 60
        }
        return height;
    };
    // The plot is 240 pixels high: a rate of 1 fills it and a third gives 80, with one pixel
    // allowed for rounding. A rate of 0 still leaves 2 pixels, so the level does not look absent.
    EXPECT_EQ(barHeight(0), 240);
    EXPECT_NEAR(barHeight(1), 80, 1);
    EXPECT_EQ(barHeight(2), 2);

    const auto path = std::filesystem::temp_directory_path() / "fps_balance_chart_test.png";
    std::string error;
    ASSERT_TRUE(WritePng(chart, path.string(), error)) << error;
    int width = 0, height = 0, channels = 0;
    // Asking for 3 channels makes the decoded buffer the same shape as the chart's, which the byte
    // comparison below relies on. PNG loses nothing, so the bytes must match exactly.
    unsigned char* read = stbi_load(path.string().c_str(), &width, &height, &channels, 3);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(width, chart.width);
    EXPECT_EQ(height, chart.height);
    EXPECT_EQ(std::memcmp(read, chart.pixels.data(), chart.pixels.size()), 0);
    stbi_image_free(read);
    std::filesystem::remove(path);

    EXPECT_FALSE(WritePng(chart, "/no/such/folder/chart.png", error));
}

TEST(BalanceReport, WilsonIntervalsOfKnownCases) {
    struct Case {
        int wins, rounds;
        double low, high;
    };
    const Case cases[] = {
        {8, 10, 0.490, 0.943},                     // the textbook case
        {0, 10, 0.0, 0.278},                       // never won: the interval still reaches up
        {10, 10, 0.722, 1.0},                      // always won: and down
        {25, 50, 0.366, 0.634},                    // symmetric about a half
        {1, 1, 0.207, 1.0},     {0, 0, 0.0, 1.0},  // nothing played: nothing known
    };
    for (const Case& c : cases) {
        // Neither value can be a bound, so an output left unwritten fails the checks below.
        double low = -1, high = -1;
        WilsonInterval(c.wins, c.rounds, low, high);
        // The expected bounds are rounded to three decimals, hence the tolerance. For 0 of 10 the
        // upper one is 1.96² / (10 + 1.96²) = 3.84 / 13.84 = 0.278.
        EXPECT_NEAR(low, c.low, 0.0015) << c.wins << " of " << c.rounds;
        EXPECT_NEAR(high, c.high, 0.0015) << c.wins << " of " << c.rounds;
    }
}

// The z values come from the pooled rate. For 2 of 10 against 8 of 10 that is 0.5, the standard
// error is sqrt(0.25 * 0.2) = 0.224, and 0.6 / 0.224 = 2.68. When both sides won all or none the
// error is 0, and an empty side has no rate; such cases must answer false instead of dividing by
// zero.
TEST(BalanceReport, WinRatesDifferOnlyBeyondChance) {
    struct Case {
        int winsA, roundsA, winsB, roundsB;
        bool differ;
    };
    const Case cases[] = {
        {2, 10, 8, 10, true},     // z = 2.68
        {4, 10, 6, 10, false},    // z = 0.89
        {0, 4, 4, 4, true},       // z = 2.83
        {0, 3, 3, 3, true},       // z = 2.45
        {0, 2, 2, 2, true},       // z = 2.0, just beyond 1.96
        {10, 10, 10, 10, false},  // all won on both sides
        {0, 10, 0, 10, false},    // none won on both sides
        {30, 50, 38, 50, false},  // z = 1.71
        {30, 50, 40, 50, true},   // z = 2.18
        {5, 0, 5, 10, false},     // an empty side
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WinRatesDiffer(c.winsA, c.roundsA, c.winsB, c.roundsB), c.differ)
            << c.winsA << "/" << c.roundsA << " against " << c.winsB << "/" << c.roundsB;
        // The answer may not depend on which side is named first.
        EXPECT_EQ(WinRatesDiffer(c.winsB, c.roundsB, c.winsA, c.roundsA), c.differ) << "swapped";
    }
}

TEST(BalanceReport, ABaselineMarksOnlyTheLevelsThatMoved) {
    using enum RoundOutcome;
    std::vector<RoundResult> before, after;
    for (int round = 0; round < 10; ++round) {
        // level 1 unchanged, level 2 made easier, level 3 a little harder (within chance)
        before.push_back(Round(1, round < 9 ? Won : Lost, 10, 0, 2, 2));
        after.push_back(Round(1, round < 9 ? Won : Lost, 10, 0, 2, 2));
        before.push_back(Round(2, round < 2 ? Won : Lost, 10, 0, 2, 2));
        after.push_back(Round(2, round < 8 ? Won : OutOfTime, 10, 0, 2, 2));
        before.push_back(Round(3, round < 5 ? Won : Lost, 10, 0, 2, 2));
        // Stuck, like OutOfTime above, is simply a round not won: 5 wins against 4 gives z = 0.45,
        // far below 1.96.
        after.push_back(Round(3, round < 4 ? Won : Stuck, 10, 0, 2, 2));
    }
    after.push_back(Round(4, Won, 10, 0, 2, 2));  // not in the baseline: not compared
    // The baseline goes first; swapped, level 2's gain would be reported as a loss.
    const auto changes = CompareWithBaseline(SummariseRounds(before), SummariseRounds(after));
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_FALSE(changes[0].changed);
    EXPECT_TRUE(changes[1].changed);
    EXPECT_EQ(changes[1].baselineWins, 2);
    EXPECT_EQ(changes[1].wins, 8);
    EXPECT_FALSE(changes[2].changed);
    std::ostringstream printed;
    PrintBaselineComparison(changes, printed);
    EXPECT_NE(printed.str().find("CHANGED: easier"), std::string::npos) << printed.str();
    EXPECT_NE(printed.str().find("1 of 3 levels moved"), std::string::npos) << printed.str();

    // A report compared with itself must show no change, whatever its rates.
    const auto same = CompareWithBaseline(SummariseRounds(before), SummariseRounds(before));
    for (const LevelChange& change : same)
        EXPECT_FALSE(change.changed) << "level " << change.level;
}

// A level fails the check when its lower bound lies above the upper bound of some earlier level. 5
// of 10 reaches up to 0.76 and 8 of 10 down to 0.49, so they overlap. In the last case 10 of 10
// overlaps 9 of 10 but clears 0 of 10, and that one is enough.
TEST(BalanceReport, LevelsGetNoEasierBeyondTheirIntervals) {
    struct Case {
        std::vector<std::pair<int, int>> winsOfRounds;
        bool holds;
    };
    const Case cases[] = {
        {{{10, 10}, {6, 10}, {2, 10}}, true},
        {{{5, 10}, {8, 10}}, true},    // higher, but the intervals overlap
        {{{1, 10}, {10, 10}}, false},  // 0.00-0.40 below 0.72-1.00
        {{{9, 10}, {0, 10}, {10, 10}}, false},
    };
    for (const Case& c : cases) {
        std::vector<RoundResult> rounds;
        for (std::size_t level = 0; level < c.winsOfRounds.size(); ++level) {
            // The wins come first and the losses after; only their counts matter to the summary.
            for (int round = 0; round < c.winsOfRounds[level].second; ++round)
                rounds.push_back(Round(
                    static_cast<int>(level) + 1,
                    round < c.winsOfRounds[level].first ? RoundOutcome::Won : RoundOutcome::Lost,
                    10, 0, 1, 1));
        }
        std::string why;
        EXPECT_EQ(WinRatesHoldOrFallWithinIntervals(SummariseRounds(rounds), why), c.holds) << why;
    }
}

TEST(BalanceChart, TheWeaponGridHasACellPerLevelAndWeaponColouredByItsRate) {
    std::vector<RoundResult> rounds;
    for (int weapon : {0, 3, 5}) {
        for (int level : {1, 2}) {
            RoundResult r =
                Round(level, weapon == 0 && level == 2 ? RoundOutcome::Lost : RoundOutcome::Won, 10,
                      0, 1, 1);
            r.weapon = weapon;
            rounds.push_back(r);
        }
    }
    const BalanceReport report = SummariseRounds(rounds);
    // One entry for each level and weapon played, none for weapons 1, 2 and 4. They are sorted by
    // level and then weapon, though the rounds were added weapon by weapon, so the second entry is
    // level 1 with weapon 3.
    ASSERT_EQ(report.weapons.size(), 6u);
    EXPECT_EQ(report.weapons[1].level, 1);
    EXPECT_EQ(report.weapons[1].weapon, 3);
    const RgbImage grid = DrawWeaponGrid(report);
    int green = 0, red = 0;
    for (std::size_t i = 0; i < grid.pixels.size(); i += 3) {
        const auto* p = &grid.pixels[i];
        // The exact colours of a rate of 1 and of 0; the comparison adds 1 for a matching pixel.
        green += p[0] == 40 && p[1] == 180 && p[2] == 60;
        red += p[0] == 200 && p[1] == 60 && p[2] == 60;
    }
    // five cells always won, one never: red covers about a fifth of what green does (the
    // numbers written in the cells take a little of each)
    EXPECT_GT(green, 4 * red);
    // This bound also fails when no red was drawn at all, which the one above would let through.
    EXPECT_LT(green, 6 * red);

    int first = 0, last = 0;
    std::string error;
    EXPECT_TRUE(ParseWeaponRange("0-5", first, last, error));
    EXPECT_EQ(last, 5);
    // Weapons count from 0 and end at 5, unlike levels, which start at 1.
    EXPECT_FALSE(ParseWeaponRange("0-6", first, last, error));
    EXPECT_NE(error.find("weapons '0-6'"), std::string::npos) << error;
}

TEST(BalanceChart, TheChartKeepsItsTitleAndLegendWhateverTheNumberOfLevels) {
    for (int levels : {1, 3, 20}) {
        std::vector<RoundResult> rounds;
        for (int level = 1; level <= levels; ++level)
            rounds.push_back(Round(level, RoundOutcome::Won, 10, 0, 1, 1));
        const RgbImage chart = DrawBalanceChart(SummariseRounds(rounds));
        EXPECT_GE(chart.width, BalanceChartLayout::kMinWidth) << levels;
        // Room for every bar at its full pitch, so a long sweep widens the chart instead of
        // squeezing or cutting off its bars.
        EXPECT_GE(chart.width, BalanceChartLayout::kLeft + levels * BalanceChartLayout::kPitch)
            << levels;
        // the title's ink stays off the picture's edges
        for (int y = 0; y < 40; ++y) {
            for (int x : {0, 1, chart.width - 2, chart.width - 1}) {
                const auto* p = &chart.pixels[static_cast<std::size_t>(y * chart.width + x) * 3];
                // 250 is the red value of the bare background; ink from a title too wide for the
                // picture would change it in the outer two columns.
                EXPECT_EQ(p[0], 250) << levels << " levels, pixel " << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace fps
