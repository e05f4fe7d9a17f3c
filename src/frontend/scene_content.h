#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"

namespace fps {

/// Shows or hides an object the scene may have left unassigned; an unassigned one is skipped
/// (the screen names it once when it starts, see ReportMissing).
inline void SetShown(const Ref<GameObject>& object, bool shown) {
    if (GameObject* target = object.Get()) target->SetActive(shown);
}

inline bool IsShown(const Ref<GameObject>& object) {
    const GameObject* target = object.Get();
    return target && target->activeInHierarchy();
}

/// The element at `index`, or none when the list is too short for it.
inline Ref<GameObject> ElementAt(const std::vector<Ref<GameObject>>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(index)];
}

/// One error line naming every scene reference of a screen that is not set, so a scene at
/// fault is told once instead of failing every frame.
inline void ReportMissing(const Component& screen, const char* screenName,
                          std::initializer_list<std::pair<const char*, bool>> references) {
    std::string missing;
    for (const auto& [name, isSet] : references) {
        if (!isSet) missing += (missing.empty() ? "" : ", ") + std::string(name);
    }
    if (!missing.empty()) {
        Log::Error(std::string(screenName) + " on '" + screen.gameObject().Path() +
                   "' is missing scene content: " + missing);
    }
}

}  // namespace fps
