#pragma once

#include <cstdint>

#include "gameplay/score_manager.h"
#include "platform/core/component.h"
#include "platform/reflect/type_info.h"

namespace fps {

/// The bonus screen: a rate button and two download buttons that open store pages and may
/// earn 40 points each, granted 5 seconds of game time after the press. The rate button and the
/// first download button pay once per visit (per start of this component); the second download
/// button pays once per installation ("Once").
class Bonus final : public Component {
public:
    static constexpr int kReward = 40;           ///< points per rewarded press
    static constexpr double kRewardDelay = 5.0;  ///< seconds of game time

    Ref<ScoreManager> _ScoreManager;  ///< found when the screen starts
    std::int32_t WatchedTime = 1;     ///< scene content; no operation reads it
    std::int32_t togle = 0;           ///< the first download button pays while it is 1
    std::int32_t togleRate = 0;       ///< the rate button pays while it is 1

    static void Describe(Builder<Bonus>& type);

    void Start() override;

    void RateUs();
    void DownloadIt();
    void DownlodItPromo();

private:
    /// Pays once while `counter` is 1, then opens the page of the setting `pageKey`.
    void PressPerVisit(std::int32_t& counter, const char* pageKey);
    void OpenPage(const char* pageKey);
    Routine AdScoring();
};

}  // namespace fps
