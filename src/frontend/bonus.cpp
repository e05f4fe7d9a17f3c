/*
 * Handles the bonus screen's store-page buttons and their delayed rewards. Start finds the score
 * keeper and rearms the two per-visit counters; a button then starts AdScoring if a reward is due
 * and passes its page key to OpenPage either way. The per-visit state lives in the component,
 * while the promo button's state lives in the preferences and so outlasts the scene.
 */
#include "frontend/bonus.h"

#include "platform/app/application.h"
#include "platform/app/build_settings.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/prefs/preferences.h"

namespace fps {

namespace {
constexpr const char* kOnceKey = "Once";
}  // namespace

void Bonus::Describe(Builder<Bonus>& type) {
    type.Field("_ScoreManager", &Bonus::_ScoreManager)
        .Field("WatchedTime", &Bonus::WatchedTime)
        .Field("togle", &Bonus::togle)
        .Field("togleRate", &Bonus::togleRate)
        .Operation("RateUs", &Bonus::RateUs)
        .Operation("DownloadIt", &Bonus::DownloadIt)
        .Operation("DownlodItPromo", &Bonus::DownlodItPromo);
}

void Bonus::Start() {
    _ScoreManager = world().FindObjectOfType<ScoreManager>(true);
    if (!_ScoreManager)
        Log::Error("Bonus on '{}': no score keeper in the scene", gameObject().Path());
    togle = 1;
    togleRate = 1;
    Preferences& prefs = world().prefs();
    // Written only when absent, so a later visit does not turn a spent "False" back into "True".
    if (!prefs.HasKey(kOnceKey)) prefs.SetString(kOnceKey, "True");
}

void Bonus::RateUs() {
    PressPerVisit(togleRate, "storePages.rateGame");
}

void Bonus::DownloadIt() {
    PressPerVisit(togle, "storePages.promotedGame1");
}

void Bonus::DownlodItPromo() {
    Preferences& prefs = world().prefs();
    if (prefs.GetString(kOnceKey) == "True") {
        StartRoutine(AdScoring());
        prefs.SetString(kOnceKey, "False");
    }
    OpenPage("storePages.promotedGame2");
}

void Bonus::PressPerVisit(std::int32_t& counter, const char* pageKey) {
    if (counter == 1) {
        StartRoutine(AdScoring());
        // The counter goes from 1 to 2 and stays there, so a second press in this visit opens the
        // page without pay.
        ++counter;
    }
    OpenPage(pageKey);
}

void Bonus::OpenPage(const char* pageKey) {
    std::string address = world().settings().GetString(pageKey);
    // An empty setting opens nothing; a reward already started is still paid.
    if (!address.empty()) world().application().OpenURL(address);
}

Routine Bonus::AdScoring() {
    co_await WaitSeconds{kRewardDelay};
    // Resolved after the wait, so no raw pointer is held across the suspension.
    if (ScoreManager* keeper = _ScoreManager.Get()) {
        keeper->AddScore(kReward);
    } else {
        Log::Error("Bonus on '{}': no score keeper to pay {} points to", gameObject().Path(),
                   kReward);
    }
}

}  // namespace fps
