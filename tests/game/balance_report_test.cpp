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

RoundResult Round(int level, RoundOutcome outcome, double seconds, float damage, int shots,
                  int kills) {
    RoundResult r;
    r.level = level;
    r.outcome = outcome;
    r.seconds = seconds;
    r.damageTaken = damage;
    r.shots = shots;
    r.kills = kills;
    r.frames = 600;
    r.cpuSeconds = 0.01;
    return r;
}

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
    EXPECT_DOUBLE_EQ(one.shotsPerKill, 36.0 / 8);

    const LevelBalance& two = report.levels[1];
    EXPECT_EQ(two.rounds, 3);
    EXPECT_EQ(two.wins, 1);
    EXPECT_NEAR(two.winRate, 1.0 / 3, 1e-12);
    EXPECT_DOUBLE_EQ(two.medianWinSeconds, 30);  // over the won rounds only
    EXPECT_DOUBLE_EQ(two.medianDamage, 40);      // over every round
    EXPECT_DOUBLE_EQ(two.shotsPerKill, 40.0 / 6);

    const LevelBalance& three = report.levels[2];
    EXPECT_EQ(three.rounds, 1);
    EXPECT_TRUE(std::isnan(three.medianWinSeconds));
    EXPECT_TRUE(std::isnan(three.shotsPerKill));

    EXPECT_EQ(report.firstFailingLevel, 2);
    EXPECT_EQ(report.failedRounds, 1);
    EXPECT_NEAR(report.speed, 8 * 10.0 / (8 * 0.01), 1e-6);  // 600 frames are 10 s headless
}

TEST(BalanceReport, WritesTheCsvWithAHeaderAndARowPerLevel) {
    std::ostringstream csv;
    WriteBalanceCsv(SummariseRounds(SampleRounds()), csv);
    EXPECT_EQ(csv.str(),
              "level,rounds,wins,win_rate,median_seconds_to_win,median_damage_taken,"
              "shots_per_kill\n"
              "1,4,4,1.000,14.00,2.5,4.500\n"
              "2,3,1,0.333,30.00,40.0,6.667\n"
              "3,1,0,0.000,,99.0,\n");
    std::ostringstream table;
    PrintBalanceTable(SummariseRounds(SampleRounds()), table);
    EXPECT_NE(table.str().find("the bot first fails at level 2"), std::string::npos) << table.str();
}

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
            EXPECT_NE(error.find(c.text), std::string::npos) << error;
        }
    }
}

TEST(BalanceChart, DrawsABarPerLevelAsTallAsItsWinRateAndWritesAPng) {
    BalanceReport report = SummariseRounds(SampleRounds());
    RgbImage chart = DrawBalanceChart(report);
    ASSERT_GT(chart.width, 0);
    // the plot's bottom line is found as the lowest dark row of the first bar's column; above
    // it, level 1's bar (won always) runs full height, level 3's (never won) only a sliver
    auto pixel = [&](int x, int y) {
        const std::uint8_t* p = &chart.pixels[static_cast<std::size_t>(y * chart.width + x) * 3];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    auto barHeight = [&](int bar) {
        const int x = 48 + 6 + bar * 36 + 12;  // the middle of the bar
        int height = 0;
        for (int y = chart.height - 1; y > 0; --y) {
            auto [r, g, b] = pixel(x, y);
            if (b == 60 && (r != g)) ++height;  // bar colours mix red and green over blue 60
        }
        return height;
    };
    EXPECT_EQ(barHeight(0), 240);
    EXPECT_NEAR(barHeight(1), 80, 1);
    EXPECT_EQ(barHeight(2), 2);

    const auto path = std::filesystem::temp_directory_path() / "fps_balance_chart_test.png";
    std::string error;
    ASSERT_TRUE(WritePng(chart, path.string(), error)) << error;
    int width = 0, height = 0, channels = 0;
    unsigned char* read = stbi_load(path.string().c_str(), &width, &height, &channels, 3);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(width, chart.width);
    EXPECT_EQ(height, chart.height);
    EXPECT_EQ(std::memcmp(read, chart.pixels.data(), chart.pixels.size()), 0);
    stbi_image_free(read);
    std::filesystem::remove(path);

    EXPECT_FALSE(WritePng(chart, "/no/such/folder/chart.png", error));
}

}  // namespace
}  // namespace fps
