/*
 * Defines the ad request kinds and two ways to spell them: EnumNames gives the enumerator's own
 * name, NativeMethodOf the native method's. Both rest on the enum's numeric order, so a new kind
 * needs an entry at the same position in each table.
 */
#pragma once

#include <array>
#include <string_view>

#include "platform/reflect/codec.h"

namespace fps {

/// Request kinds that AdsMgr::RequestAds turns into native method names.
enum class AdsType {
    // Values count up from 0 without gaps; inserting a kind in the middle shifts every later one.
    Null = 0,
    ShowBanner,
    CloseBanner,
    ShowNativeBanner,
    CloseNativeBanner,
    ShowInterstitialAd,
    ShowReward,
    ShowFullScreenVideo,
    ShowNativeInterstitialAd,
    ShowSplashAd,
    ShowMultipleNativeInterstitialAd,
    ShowNativePatch,
    CloseNativePatch,
    ShowWaterFallBanner,
    CloseWaterFallBanner,
    ShowWaterFallInterstitialAd,
    ShowWaterFallReward,
    ShowWaterFallPatch,
    CloseWaterFallPatch,
    ShowWaterFallFloatIconAd,
    CloseWaterFallFloatIconAd,
};

template <>
struct EnumNames<AdsType> {
    // These can differ from the native names: value 7 is "ShowFullScreenVideo" here but
    // "showFullVideo" there. Too few entries would still compile, leaving empty names at the end.
    static constexpr std::array<std::string_view, 21> names = {
        "Null",
        "ShowBanner",
        "CloseBanner",
        "ShowNativeBanner",
        "CloseNativeBanner",
        "ShowInterstitialAd",
        "ShowReward",
        "ShowFullScreenVideo",
        "ShowNativeInterstitialAd",
        "ShowSplashAd",
        "ShowMultipleNativeInterstitialAd",
        "ShowNativePatch",
        "CloseNativePatch",
        "ShowWaterFallBanner",
        "CloseWaterFallBanner",
        "ShowWaterFallInterstitialAd",
        "ShowWaterFallReward",
        "ShowWaterFallPatch",
        "CloseWaterFallPatch",
        "ShowWaterFallFloatIconAd",
        "CloseWaterFallFloatIconAd",
    };
};

/// The native method of a request kind; empty for Null and for values outside the table.
std::string_view NativeMethodOf(AdsType type);

}  // namespace fps
