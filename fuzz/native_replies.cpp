// A reply from the device into each handler of the ad manager, its first byte choosing the
// handler and the rest its text; then a valid close, failure and completion must each still run
// their action exactly once.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "ads/ads_mgr.h"
#include "fuzz_support.h"
#include "game/game_types.h"
#include "platform/core/world.h"
#include "platform/prefs/preferences.h"

namespace {

using namespace fps;

constexpr const char* kHandlers[] = {"onAdReady",  "onAdShow",   "onAdClick",
                                     "onAdClose",  "onAdFailed", "onAdComplete",
                                     "paySuccess", "payFailed",  "payCancel"};

struct Counters {
    int closed = 0, failed = 0, completed = 0;
};

struct Bench {
    Bench() : prefs(Preferences::InMemory()), world(GameTypes(), *prefs) {
        GameObject* object = world.CreateObject("Ads");
        ads = object->AddComponent<AdsMgr>();
    }
    void Arm() {
        ads->onAdCloseDic[17] = [this] { ++counters.closed; };
        ads->onAdFailedDic[17] = [this] { ++counters.failed; };
        ads->onAdCompleteDic[101] = [this] { ++counters.completed; };
    }
    std::unique_ptr<Preferences> prefs;
    World world;
    AdsMgr* ads = nullptr;
    Counters counters;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Bench bench;
    if (size == 0) return 0;
    const char* handler = kHandlers[data[0] % std::size(kHandlers)];
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    bench.Arm();
    bench.world.SendMessage("SDKManager", handler, text);

    // whatever the hostile reply ran, the manager still answers the valid ones once each
    bench.Arm();
    const Counters before = bench.counters;
    bench.world.SendMessage("SDKManager", "onAdFailed", R"({"type":"i","param":"17","msg":""})");
    bench.world.SendMessage("SDKManager", "onAdClose", R"({"type":"i","param":"17","msg":""})");
    bench.world.SendMessage("SDKManager", "onAdClose", R"({"type":"i","param":"17","msg":""})");
    bench.world.SendMessage("SDKManager", "onAdComplete", R"({"type":"r","param":"101","msg":""})");
    const Counters& after = bench.counters;
    if (after.failed != before.failed + 1) fuzz::Fault("the failure action did not run once");
    if (after.closed != before.closed + 1) fuzz::Fault("the close action did not run once");
    if (after.completed != before.completed + 1)
        fuzz::Fault("the completion action did not run once");
    return 0;
}
