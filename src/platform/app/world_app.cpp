/*
 * Keeps the application services and build settings together in one world slot, created by
 * whichever accessor is called first.
 */
#include "platform/app/application.h"
#include "platform/app/build_settings.h"
#include "platform/core/world.h"

namespace fps {

namespace {
struct AppSystem final : WorldSystem {
    Application application;
    BuildSettings settings;
};

AppSystem& AppIn(std::unique_ptr<WorldSystem>& system) {
    if (!system) system = std::make_unique<AppSystem>();
    // The unchecked cast requires that this slot never holds another system type.
    return static_cast<AppSystem&>(*system);
}
}  // namespace

Application& World::application() {
    return AppIn(slot(SystemSlot::Application)).application;
}

BuildSettings& World::settings() {
    return AppIn(slot(SystemSlot::Application)).settings;
}

}  // namespace fps
