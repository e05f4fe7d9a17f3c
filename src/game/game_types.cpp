#include "game/game_types.h"

#include "ads/ads_mgr.h"
#include "platform/platform_types.h"
#include "platform/reflect/type_registry.h"

namespace fps {

namespace {
void RegisterAdsTypes(TypeRegistry& registry) {
    registry.Register<AdsMgr>("AdsMgr");
}
}  // namespace

void RegisterGameTypes(TypeRegistry& registry) {
    RegisterAdsTypes(registry);
}

const TypeRegistry& GameTypes() {
    static const TypeRegistry& registry = *[] {
        auto* types = new TypeRegistry();
        RegisterGameTypes(*types);
        return types;
    }();
    return registry;
}

}  // namespace fps
