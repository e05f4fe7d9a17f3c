#pragma once

#include <string>
#include <string_view>

#include "ads/ads_mgr.h"
#include "platform/log/log.h"

namespace fps {

/// The front end's interstitial (placement 17) with an empty on-close action. A scene started
/// without the ad manager (a designer's test of one screen) logs and goes on.
inline void RequestMenuInterstitial(World& world, std::string_view caller) {
    if (AdsMgr* ads = AdsMgr::ins(world).Get()) {
        ads->RequestNativeInterstitialAd2({});
    } else {
        Log::Error("{}: no ad manager to ask for an interstitial", caller);
    }
}

}  // namespace fps
