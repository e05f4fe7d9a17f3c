/*
 * Plays rounds of the game without a person at the controls and checks what is recorded about
 * them: the CSV rows, the balance table, the heat maps and the comparison with a baseline. Content
 * a test wants changed is first copied to a temporary folder and edited there as text or JSON, and
 * that folder is handed to the sweep. The record tests share one set of rounds, played once before
 * the first of them and only read afterwards. The baseline test plays its own three sweeps.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numeric>
#include <sstream>

#include "game/autoplay/balance_report.h"
#include "game/autoplay/level_heatmap.h"
#include "game/autoplay/round_pool.h"
#include "game/autoplay/rounds_csv.h"
#include "platform/prefs/private_temp_folder.h"

namespace fps {
namespace {

namespace fs = std::filesystem;

// The game's content copied into a folder of the test's own, for a change a designer would make.
class ContentCopy {
public:
    ContentCopy() : folder_("fps_round_record_") {
        fs::copy(FPS_CONTENT_DIR, folder_.path(), fs::copy_options::recursive);
    }
    std::string dir() const { return folder_.path().string(); }

    // Changes only the first place where the text stands, so the searched string must be long
    // enough to hit the right one. When it isn't found, the assertion ends this method before
    // anything is written.
    void Replace(const std::string& file, const std::string& from, const std::string& to) {
        const fs::path path = folder_.path() / file;
        std::ifstream in(path);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << file << " has no " << from;
        text.replace(at, from.size(), to);
        std::ofstream(path) << text;
    }
    /// Keeps only the first `keep` enemies of the level.
    void ThinOutEnemies(int level, std::size_t keep) {
        // The level is padded to two digits: 2 gives prefabs/levels/Level02.json, 27 characters
        // and the terminator, well inside the 40.
        char name[40];
        std::snprintf(name, sizeof name, "prefabs/levels/Level%02d.json", level);
        const fs::path path = folder_.path() / name;
        nlohmann::json file = nlohmann::json::parse(std::ifstream(path));
        for (auto& part : file["object"]["children"]) {
            // The count to keep must not exceed the number of enemies, or the erase would start
            // past the end. The level's other parts stay as they were.
            if (part["name"] == "Enemies")
                part["children"].erase(part["children"].begin() + keep, part["children"].end());
        }
        // The reading stream was a temporary that closed with the parse statement, so the file can
        // be rewritten from the start here.
        std::ofstream(path) << file.dump(2);
    }

private:
    PrivateTempFolder folder_;
};

// Plays every round of the range under the same content folder and time limit, so two sweeps with
// equal arguments can be compared row by row.
std::vector<RoundResult> Sweep(const SweepRange& range, const std::string& contentDir,
                               double maxSeconds = 300) {
    RoundSetup base;
    base.contentDir = contentDir;
    base.maxSeconds = maxSeconds;
    return PlayRounds(BuildRounds(range, base), 2);
}

std::string Csv(const std::vector<RoundResult>& rounds) {
    std::ostringstream out;
    WriteRoundsCsv(rounds, out);
    return out.str();
}

// Splits at each comma and knows no quoting, so a comma inside a value would count as a new cell.
std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream in(line);
    for (std::string cell; std::getline(in, cell, ',');)
        cells.push_back(cell);
    // getline yields nothing after a final comma, so the empty last cell is added by hand: "a,,b,"
    // gives three cells from the loop and a fourth here.
    if (!line.empty() && line.back() == ',') cells.emplace_back();
    return cells;
}

// Rounds a designer reads about: level 10 (a friend to order, move triggers) as built, and
// level 2 with a player who falls to a few hits and carries a pistol with no reserve.
class RoundRecords : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Kept beyond the sweep because the heat map test reads level 2's outline from this same
        // folder.
        fragile_ = new ContentCopy();
        // The component's type is part of the searched text so that the hit points of something
        // else can't be changed by mistake.
        fragile_->Replace("scenes/GamePlay.json", "\"type\": \"PlayerVitals\", \"hitPoints\": 100",
                          "\"type\": \"PlayerVitals\", \"hitPoints\": 14");
        fragile_->Replace("prefabs/PlayerWeapons.json", "\"ammo\": 60,", "\"ammo\": 0,");
        rounds_ = new std::vector<RoundResult>(Sweep({10, 10, 2, 3}, ""));
        for (const RoundResult& r : Sweep({2, 2, 3, 3}, fragile_->dir()))
            rounds_->push_back(r);
    }
    static void TearDownTestSuite() {
        delete rounds_;
        delete fragile_;
    }
    static ContentCopy* fragile_;
    static std::vector<RoundResult>* rounds_;
};
ContentCopy* RoundRecords::fragile_ = nullptr;
std::vector<RoundResult>* RoundRecords::rounds_ = nullptr;

TEST_F(RoundRecords, EveryColumnIsFilledAndAgreesWithTheRoundAndTheTable) {
    const std::vector<RoundResult>& rounds = *rounds_;
    std::istringstream csv(Csv(rounds));
    std::string line;
    std::getline(csv, line);
    const std::vector<std::string> header = Cells(line);
    // A column may be empty in some rounds, such as a killer where nobody died, but at least one
    // round must fill it; the flags gather that over all rows.
    std::vector<bool> filled(header.size(), false);
    int lost = 0;
    for (const RoundResult& r : rounds) {
        ASSERT_NE(r.outcome, RoundOutcome::Failed) << r.error;
        // Rows are expected in the order of the rounds, so one line is read for each round as the
        // loop goes.
        ASSERT_TRUE(std::getline(csv, line));
        const std::vector<std::string> cells = Cells(line);
        ASSERT_EQ(cells.size(), header.size()) << line;
        for (std::size_t i = 0; i < cells.size(); ++i)
            filled[i] = filled[i] || !cells[i].empty();
        const RoundRecord& record = r.record;
        SCOPED_TRACE("level " + std::to_string(r.level) + " seed " + std::to_string(r.seed));
        EXPECT_EQ(cells.back(), ReplayCommand(r));
        EXPECT_NE(cells.back().find("--seed " + std::to_string(r.seed)), std::string::npos);
        // the modes split the round's time between them
        const double modes =
            std::accumulate(record.modeSeconds.begin(), record.modeSeconds.end(), 0.0);
        // The small tolerance leaves room for rounding in the summed times.
        EXPECT_NEAR(modes, r.seconds, 0.1);
        EXPECT_EQ(record.died, r.outcome == RoundOutcome::Lost);
        if (r.damageTaken > 0) {
            EXPECT_GE(record.firstDamageSeconds, 0);
            EXPECT_LE(record.firstDamageSeconds, r.seconds + 0.02);
            EXPECT_FALSE(record.damagePositions.empty());
        }
        if (r.hits > 0) {
            EXPECT_GT(record.damageDealt, 0);
        }
        if (r.outcome == RoundOutcome::Lost) {
            ++lost;
            // Finding the prefix at position 0 is a starts-with test; what follows the prefix may
            // differ from enemy to enemy.
            EXPECT_EQ(record.killer.rfind("EnemySoldier:Enemy", 0), 0u) << record.killer;
            EXPECT_TRUE(record.killerKnown);
        }
        if (r.level == 2) {
            // twelve rounds in the magazine and none in reserve
            if (r.shots >= 12) {
                EXPECT_GE(record.ammoOutSeconds, 0);
            }
        }
    }
    for (std::size_t i = 0; i < header.size(); ++i)
        EXPECT_TRUE(filled[i]) << "no round filled " << header[i];
    // Without a lost round the checks on the killer would never have run.
    EXPECT_GT(lost, 0);

    const BalanceReport report = SummariseRounds(rounds);
    ASSERT_EQ(report.levels.size(), 2u);
    // Wins and losses are counted again straight from the rounds, each true comparison adding one,
    // so the table isn't checked against itself.
    for (const LevelBalance& row : report.levels) {
        int wins = 0, losses = 0;
        for (const RoundResult& r : rounds) {
            wins += r.level == row.level && r.won();
            losses += r.level == row.level && r.outcome == RoundOutcome::Lost;
        }
        EXPECT_EQ(row.wins, wins);
        EXPECT_EQ(row.lost, losses);
        // The four outcomes must account for each round exactly once.
        EXPECT_EQ(row.wins + row.lost + row.outOfTime + row.stuck, row.rounds);
    }

    // what was written reads back to the same text, as a merge of shards needs
    std::vector<RoundResult> back;
    std::string error;
    std::istringstream again(Csv(rounds));
    ASSERT_TRUE(ReadRoundsCsv(again, "rounds.csv", back, error)) << error;
    // Comparing the two texts covers every column at once, without naming the fields.
    EXPECT_EQ(Csv(back), Csv(rounds));
}

// Takes the positions recorded in the shared rounds and tests them against outlines read from the
// same content each level was played with.
TEST_F(RoundRecords, TheHeatMapsPointsFallInsideTheirLevelsWalls) {
    std::vector<LevelOutline> outlines;
    std::string error;
    ASSERT_TRUE(ReadLevelOutlines(fragile_->dir(), 2, 2, outlines, error)) << error;
    ASSERT_TRUE(ReadLevelOutlines("", 10, 10, outlines, error)) << error;
    int points = 0;
    for (const LevelOutline& outline : outlines) {
        EXPECT_GE(outline.boxes.size(), 4u) << "level " << outline.level << ": walls and cover";
        std::vector<RoundResult> ofLevel;
        for (const RoundResult& r : *rounds_) {
            if (r.level != outline.level) continue;
            ofLevel.push_back(r);
            // Positions are compared on the ground plane, by x and z; height plays no part.
            for (GroundPoint hit : r.record.damagePositions) {
                EXPECT_TRUE(outline.Contains(hit)) << hit.x << " " << hit.z;
                ++points;
            }
            if (r.record.died) {
                EXPECT_TRUE(outline.Contains({r.record.deathPosition.x, r.record.deathPosition.z}));
                EXPECT_TRUE(outline.Contains(r.record.killerPosition));
                points += 2;
            }
        }
        // the deaths are drawn: the picture holds their red
        const RgbImage map = DrawLevelHeatmap(outline, ofLevel);
        int red = 0;
        // Pixels are three bytes each, and only the exact colour 200, 20, 20 counts. The bound i +
        // 2 keeps the last read inside the buffer.
        for (std::size_t i = 0; i + 2 < map.pixels.size(); i += 3)
            red += map.pixels[i] == 200 && map.pixels[i + 1] == 20 && map.pixels[i + 2] == 20;
        // Asked of level 2 alone, where the weakened player is the one expected to die.
        if (outline.level == 2) {
            EXPECT_GT(red, 20);
        }
    }
    // Guards against passing with hardly any points tested.
    EXPECT_GT(points, 10);
}

TEST(RoundRecordBaseline, ALevelMadeEasierIsFlaggedAndAnUnchangedBuildIsNot) {
    // level 2 as built is not won within 11 s; with one enemy of its three it is
    ContentCopy easier;
    easier.ThinOutEnemies(2, 1);
    // All three sweeps use this range and the same 11 seconds, so the content is the only thing
    // that differs.
    const SweepRange range{2, 2, 4, 21};
    const auto baseline = Sweep(range, "", 11);
    const auto again = Sweep(range, "", 11);
    const auto changed = Sweep(range, easier.dir(), 11);
    // The comparison rests on this: if equal input gave different rounds, a flagged change could
    // be mere chance.
    EXPECT_EQ(Csv(again), Csv(baseline));  // the same seeds play the same rounds

    const BalanceReport before = SummariseRounds(baseline);
    for (const LevelChange& c : CompareWithBaseline(before, SummariseRounds(again)))
        EXPECT_FALSE(c.changed) << "level " << c.level;
    const auto moved = CompareWithBaseline(before, SummariseRounds(changed));
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(moved[0].changed) << moved[0].baselineWins << " then " << moved[0].wins;
    // Being flagged isn't enough; the change must also go the right way, towards more wins.
    EXPECT_GT(moved[0].wins, moved[0].baselineWins);
}

}  // namespace
}  // namespace fps
