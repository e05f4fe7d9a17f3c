// The desktop module's entry: the window and the sound card, for the program that loads it.
#include "platform/window/desktop_module.h"

#include "platform/sound_card/openal_output.h"
#include "platform/window/game_window.h"

namespace {

std::unique_ptr<fps::Window> OpenGameWindow(std::string_view title, int width, int height,
                                            std::string& why, fps::WindowOptions options) {
    return fps::GameWindow::Open(title, width, height, why, options);
}

std::unique_ptr<fps::AudioBackend> OpenOpenAl(std::string soundFolder, std::string& why) {
    return fps::OpenAlOutput::Open(std::move(soundFolder), why);
}

constexpr fps::DesktopModule kModule{fps::kDesktopModuleVersion, sizeof(fps::DesktopModule),
                                     &OpenGameWindow, &OpenOpenAl};

}  // namespace

extern "C" const fps::DesktopModule* fps_desktop_module() {
    return &kModule;
}
