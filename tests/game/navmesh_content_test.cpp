#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "gameplay/cross_scene_state.h"
#include "platform/log/log.h"
#include "platform/navigation/nav_content.h"
#include "platform/navigation/navigation.h"
#include "platform/prefs/private_temp_folder.h"
#include "platform/reflect/type_registry.h"
#include "platform/scene/scene_manager.h"

namespace fps {
namespace {

using ::testing::HasSubstr;

/// Level `level` of the gameplay scene booted from `contentDir`, its log captured.
struct BootedLevel {
    BootedLevel(int level, const std::string& contentDir) : guard(&log) {
        GameOptions options;
        options.inMemoryPrefs = true;
        options.contentDir = contentDir;
        game = std::make_unique<Game>(options);
        CrossSceneState::Of(game->classWide()).levelNumberM = level - 1;
        std::string error;
        EXPECT_TRUE(game->Boot("GamePlay", error)) << error;
    }

    std::vector<std::string> Lines(LogLevel level, const std::string& containing) const {
        std::vector<std::string> found;
        for (const CapturedLine& line : log.Lines())
            if (line.level == level && line.text.find(containing) != std::string::npos)
                found.push_back(line.text);
        return found;
    }

    CaptureLogSink log;
    ScopedLogSink guard;
    std::unique_ptr<Game> game;
};

// Engineers change level content all the time; the meshes shipped beside it must have been
// baked from what it holds now, or a level would be baked at every load (or walked wrongly).
TEST(NavMeshContent, EveryShippedMeshIsFreshForItsLevel) {
    GameOptions options;
    options.inMemoryPrefs = true;
    options.contentDir = FPS_CONTENT_DIR;
    Game game(options);
    std::string error;
    ASSERT_TRUE(game.Boot("", error)) << error;
    SceneManager& scenes = game.world().scenes();
    int areas = 0;
    for (const SceneEntry& scene : scenes.catalog().scenes()) {
        ASSERT_TRUE(scenes.LoadNow(scene.name, error)) << error;
        for (const NavAreaFile& file : CheckNavMeshFiles(game.world())) {
            ++areas;
            EXPECT_TRUE(file.fresh)
                << file.file << " is missing or stale for scene " << scene.name << ", area "
                << file.area << ": run scripts/bake (fpsgame bake) and commit content/navmesh";
        }
    }
    EXPECT_EQ(areas, 21);  // the twenty levels and the arena
}

// A level loads its own area's mesh and walks nothing else: the other levels are off it, even
// the neighbour whose bay of the med station stands beside its own.
TEST(NavMeshContent, ALevelLoadsItsAreasMeshAndWalksOnlyThatArea) {
    struct Case {
        int level;
        const char* area;
        const char* file;
        Vec3 walkable, elsewhere;
    };
    const Case cases[] = {
        {5, "Level5", "navmesh/GamePlay/Level5.navmesh", {-80, 0, 42}, {0, 0, 42}},
        {18, "Level18", "navmesh/GamePlay/Level18.navmesh", {80, 0, -9}, {40, 0, -9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        BootedLevel level(c.level, FPS_CONTENT_DIR);
        Navigation& navigation = level.game->world().navigation();
        ASSERT_NE(navigation.mesh(), nullptr);
        EXPECT_EQ(navigation.areaName(), c.area);
        EXPECT_THAT(level.Lines(LogLevel::Info, "navigation mesh"),
                    ::testing::ElementsAre(HasSubstr(c.file)));
        EXPECT_THAT(level.Lines(LogLevel::Error, "navigation"), ::testing::IsEmpty());
        EXPECT_TRUE(navigation.SamplePosition(c.walkable, 0.5f));
        EXPECT_FALSE(navigation.SamplePosition(c.elsewhere, 0.5f));
    }
}

/// Copies the shipped content into a folder of its own, to be spoilt.
struct SpoiltContent {
    SpoiltContent() : folder("fps_navmesh_test_") {
        std::filesystem::copy(FPS_CONTENT_DIR, folder.path(),
                              std::filesystem::copy_options::recursive);
    }
    std::string Dir() const { return folder.path().string(); }
    std::string MeshOf(int level) const {
        return Dir() + "/navmesh/GamePlay/Level" + std::to_string(level) + ".navmesh";
    }
    PrivateTempFolder folder;
};

// A missing, stale or damaged mesh is never walked silently: the level is baked at load, with
// one error naming the file, and its NPCs stand on the mesh as ever.
TEST(NavMeshContent, AMissingStaleOrDamagedMeshIsBakedAtLoadWithOneErrorNamingIt) {
    struct Case {
        const char* name;
        void (*spoil)(const SpoiltContent&);
        const char* said;
        bool middleWalkable;  // the stale case's new crate stands in the middle
    };
    const Case cases[] = {
        {"missing", [](const SpoiltContent& c) { std::filesystem::remove(c.MeshOf(3)); },
         "is missing", true},
        {"stale",
         [](const SpoiltContent& c) {
             // a level designer adds a crate to level 3 and forgets to bake
             const std::string prefab = c.Dir() + "/prefabs/levels/Level03.json";
             std::ifstream in(prefab);
             std::string text((std::istreambuf_iterator<char>(in)), {});
             const std::size_t walls = text.find("\"name\": \"Walls\"");
             ASSERT_NE(walls, std::string::npos);
             text.insert(text.find('[', text.find("\"children\"", walls)) + 1,
                         R"({"name": "NewCrate", "position": [0, 1, 0],
                             "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]},)");
             std::ofstream(prefab) << text;
         },
         "is stale", false},
        {"damaged",
         [](const SpoiltContent& c) {
             std::fstream file(c.MeshOf(3), std::ios::in | std::ios::out | std::ios::binary);
             file.seekp(200);
             file.put('\x7f');
         },
         "cannot be used", true},
        {"cut short",
         [](const SpoiltContent& c) { std::filesystem::resize_file(c.MeshOf(3), 100); },
         "cannot be used", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpoiltContent content;
        c.spoil(content);
        BootedLevel level(3, content.Dir());
        EXPECT_THAT(level.Lines(LogLevel::Error, "navigation mesh"),
                    ::testing::ElementsAre(
                        ::testing::AllOf(HasSubstr(content.MeshOf(3)), HasSubstr(c.said))));
        Navigation& navigation = level.game->world().navigation();
        EXPECT_EQ(navigation.areaName(), "Level3");
        EXPECT_GT(navigation.agentCount(), 0u);
        EXPECT_EQ(navigation.SamplePosition({-40, 0, 42}, 0.5f), c.middleWalkable);
    }
}

// What a level loads from its file is the mesh a bake of it makes, byte for byte, so a seed
// plays the same game whether the mesh was shipped or baked at load.
TEST(NavMeshContent, TheShippedMeshIsWhatABakeMakes) {
    BootedLevel level(10, FPS_CONTENT_DIR);
    Navigation& navigation = level.game->world().navigation();
    ASSERT_NE(navigation.mesh(), nullptr);
    const auto loaded = navigation.mesh()->tileData();
    const std::vector<unsigned char> shipped(loaded.begin(), loaded.end());
    navigation.Rebake();
    ASSERT_NE(navigation.mesh(), nullptr);
    EXPECT_EQ(navigation.areaName(), "Level10");
    const auto baked = navigation.mesh()->tileData();
    EXPECT_TRUE(std::equal(shipped.begin(), shipped.end(), baked.begin(), baked.end()));
}

}  // namespace
}  // namespace fps
