#pragma once

#include <string>
#include <string_view>

namespace fps {

enum class RuntimePlatform { Android, Desktop };

/// Services of the running application: quitting, opening addresses, the platform.
class Application {
public:
    /// Asks the frame loop to stop after the current frame; the store is saved at the quit.
    void Quit();
    bool IsQuitRequested() const { return quitRequested_; }

    /// Opens a store page or web address. Always logged; handed to the desktop's
    /// opener only when external opening was switched on (the player asked for it), and only
    /// for http, https and market addresses.
    void OpenURL(std::string_view address);
    void SetOpenExternally(bool open) { openExternally_ = open; }

    RuntimePlatform platform() const { return platform_; }
    void SetPlatform(RuntimePlatform platform) { platform_ = platform; }
    bool IsAndroid() const { return platform_ == RuntimePlatform::Android; }

private:
    bool quitRequested_ = false;
    bool openExternally_ = false;
    RuntimePlatform platform_ = RuntimePlatform::Android;
};

}  // namespace fps
