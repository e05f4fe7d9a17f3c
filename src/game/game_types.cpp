/*
 * Fills a type registry by running each module's registration in turn, the platform's first, and
 * hands out one shared registry filled in this way.
 */
#include "game/game_types.h"

#include "ads/ads_mgr.h"
#include "ai/ai_types.h"
#include "camera/camera_types.h"
#include "frontend/frontend_types.h"
#include "game/autoplay/auto_player.h"
#include "game/autoplay/round_tally.h"
#include "gameplay/gameplay_types.h"
#include "platform/platform_types.h"
#include "platform/reflect/type_registry.h"

namespace fps {

namespace {
void RegisterAdsTypes(TypeRegistry& registry) {
    registry.Register<AdsMgr>("AdsMgr");
}
void RegisterAutoplayTypes(TypeRegistry& registry) {
    registry.Register<AutoPlayer>("AutoPlayer");
    registry.Register<RoundTally>("RoundTally");
}
}  // namespace

void RegisterGameTypes(TypeRegistry& registry) {
    RegisterPlatformTypes(registry);
    RegisterAdsTypes(registry);
    RegisterGameplayTypes(registry);
    RegisterCameraTypes(registry);
    RegisterAiTypes(registry);
    RegisterFrontendTypes(registry);
    RegisterAutoplayTypes(registry);
}

const TypeRegistry& GameTypes() {
    // The lambda runs on the first call only, even when several threads make it at once. The
    // registry is never deleted, so a reference to it stays valid while other static objects are
    // destroyed at exit.
    static const TypeRegistry& registry = *[] {
        auto* types = new TypeRegistry();
        RegisterGameTypes(*types);
        return types;
    }();
    return registry;
}

}  // namespace fps
