// A scene file and a prefab it may use ("prefabs/Fuzz.json"), split at the input's first NUL
// byte, loaded with every game type and run for half a second: far enough for the first
// contacts, casts, tree rebuilds and the NPCs' first decision pass. A refused file must leave
// the running scene as it was. scene_files.dict holds the keys, the types and the large and
// special numbers.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "game/game_types.h"
#include "platform/core/world.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/private_temp_folder.h"
#include "platform/scene/scene_loader.h"

namespace {

using namespace fps;
namespace fs = std::filesystem;

// NPCs decide every 0.3 s; half a second sees their first pass
constexpr int kFramesPlayed = 30;

struct Folder {
    Folder() {
        if (path.empty()) fuzz::Fault("no temporary folder");
        fs::create_directories(path / "prefabs");
    }
    void Write(const char* name, std::string_view text) const {
        std::ofstream(path / name, std::ios::binary)
            .write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    PrivateTempFolder temp{"fps_fuzz_scene_"};
    const fs::path& path = temp.path();
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Folder folder;
    static const std::string scene = (folder.path / "Fuzz.json").string();
    const auto [sceneText, prefabText] =
        fuzz::SplitAtNul({reinterpret_cast<const char*>(data), size});
    folder.Write("Fuzz.json", sceneText);
    folder.Write("prefabs/Fuzz.json", prefabText);

    auto prefs = Preferences::InMemory();
    World world(GameTypes(), *prefs);
    GameObject* keeper = world.CreateObject("Keeper");
    std::string error;
    if (SceneLoader::LoadInto(world, scene, folder.path.string(), error)) {
        for (int frame = 0; frame < kFramesPlayed; ++frame)
            world.Step(1.0 / 60.0);
    } else {
        if (error.empty()) fuzz::Fault("a refused scene gave no reason");
        if (world.roots().size() != 1 || world.roots()[0] != keeper)
            fuzz::Fault("a refused scene changed the running one");
    }
    return 0;
}
