#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/audio_backend.h"
#include "platform/window/window.h"

namespace fps {

// The desktop module holds the window (SDL2, OpenGL through libepoxy, Dear ImGui) and the sound
// card (OpenAL Soft). It is built beside the program and loaded the first time either is opened,
// so a game that opens neither (headless play, autoplay, a replay not watched) loads none of
// those libraries. The module runs on the engine of the program that loads it, and stays loaded
// to the end of the process.

/// Opens a window when the machine has a display; otherwise, or when the desktop module cannot
/// be loaded, returns null with the reason (naming the module's file), and the game runs
/// headless.
std::unique_ptr<Window> OpenWindow(std::string_view title, int width, int height, std::string& why,
                                   WindowOptions options = {});

/// Opens the default sound device, which plays the clips found in `soundFolder`; null with the
/// reason when the module or the device cannot be had.
std::unique_ptr<AudioBackend> OpenSoundCard(std::string soundFolder, std::string& why);

/// The module's one entry, an extern "C" function named kDesktopModuleEntry returning this table.
struct DesktopModule {
    int version;       ///< kDesktopModuleVersion of the module's build
    std::size_t size;  ///< sizeof(DesktopModule) of the module's build
    std::unique_ptr<Window> (*openWindow)(std::string_view title, int width, int height,
                                          std::string& why, WindowOptions options);
    std::unique_ptr<AudioBackend> (*openSoundCard)(std::string soundFolder, std::string& why);
};
inline constexpr int kDesktopModuleVersion = 1;
inline constexpr char kDesktopModuleEntry[] = "fps_desktop_module";
inline constexpr char kDesktopModuleFile[] = "fpsgame-desktop.so";

}  // namespace fps
