/*
 * Loads the shared balance from the preferences at start and passes later changes through
 * UpdateScore, which shows and saves them. Since AddScore and MinusScore store at once, a keeper
 * that starts later reads the current balance back, not an older one.
 */
#include "gameplay/score_manager.h"

#include <string>

#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/prefs/preferences.h"

namespace fps {

void ScoreManager::Describe(Builder<ScoreManager>& type) {
    type.Static("score", &ScoreManager::score)
        .Field("scoreText", &ScoreManager::scoreText)
        .Operation("AddScore", &ScoreManager::AddScore)
        .Operation("MinusScore", &ScoreManager::MinusScore)
        .Operation("UpdateScore", &ScoreManager::UpdateScore);
}

void ScoreManager::Start() {
    score() = world().prefs().GetInt(kScoreKey);
}

void ScoreManager::Update() {
    UpdateScore();
}

void ScoreManager::AddScore(int newScoreValue) {
    score() += newScoreValue;
    UpdateScore();
}

// Nothing stops at zero: 30 points minus 50 leave -20.
void ScoreManager::MinusScore(int newvalue) {
    score() -= newvalue;
    UpdateScore();
}

void ScoreManager::UpdateScore() {
    if (Text* text = scoreText.Get()) {
        text->text = std::to_string(score());
    } else {
        // the balance is still stored; only its display is missing
        ReportMissing("scoreText");
    }
    Preferences& prefs = world().prefs();
    prefs.SetInt(kScoreKey, score());
    prefs.Save();
}

}  // namespace fps
