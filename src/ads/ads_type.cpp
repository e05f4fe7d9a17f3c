/*
 * Turns an ad request kind into the name of a native method by using the enum value as an index
 * into a fixed table.
 */
#include "ads/ads_type.h"

namespace fps {

std::string_view NativeMethodOf(AdsType type) {
    // Entries follow the order of AdsType; ShowReward is 6, so it gives "showRewardVideo".
    static constexpr std::array<std::string_view, 21> methods = {
        "",
        "showBanner",
        "closeBanner",
        "showNativeBanner",
        "closeNativeBanner",
        "showInterstitialAd",
        "showRewardVideo",
        "showFullVideo",
        "showNativeInterstitialAd",
        "showSplashAd",
        "showMultipleNativeInterstitialAd",
        "showNativePatch",
        "closeNativePatch",
        "showWaterFallBannerAd",
        "closeWaterFallBannerAd",
        "showWaterFallInterstitialAd",
        "showWaterFallRewardAd",
        "showWaterFallPatchAd",
        "closeWaterFallPatchAd",
        "showWaterFallFloatIconAd",
        "closeWaterFallFloatIconAd",
    };
    auto index = static_cast<std::size_t>(type);
    // A negative value became a huge index in the cast, so this single comparison rejects it too.
    return index < methods.size() ? methods[index] : std::string_view{};
}

}  // namespace fps
