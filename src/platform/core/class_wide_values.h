#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace fps {

/// The class-wide values of one game (the level to play, the point balance, the ad manager's
/// instance, ...). Each owning class keeps its values in a plain struct of its own, made here with
/// its defaults on first use and reached by the class's accessors under the names the game's
/// code uses. The game owns one for its whole run and hands it to each world it boots, so the
/// values live across scene loads and two games in one process keep theirs apart. Used on one
/// thread at a time, like the world.
class ClassWideValues {
public:
    template <class T>
    T& Get() {
        std::shared_ptr<void>& slot = values_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

    /// Every value back to its default (a restart of the program). References taken from Get
    /// before read nothing afterwards.
    void Reset() { values_.clear(); }

private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> values_;
};

}  // namespace fps
