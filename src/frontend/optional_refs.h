#pragma once

#include <vector>

#include "platform/core/game_object.h"

namespace fps {

// References to objects that a screen's scene may have left unassigned: each helper treats an
// unassigned one as absent (the screen names it once when it starts, Component::ReportMissing).

/// Shows or hides the object; an unassigned one is skipped.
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

}  // namespace fps
