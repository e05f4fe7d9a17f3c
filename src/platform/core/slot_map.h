#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace fps {

/// Values in slots addressed by (index, generation). Freeing a slot moves its generation on, so
/// a key taken before reads as none even once the slot holds a new value. Index 0 is never
/// used, so a zero key is none. Slots are reused last-freed first; values move when the table
/// grows, so hold keys, not pointers. Single-threaded.
template <class T>
class SlotMap {
public:
    using Index = std::uint32_t;
    using Generation = std::uint32_t;
    struct Key {
        Index index = 0;
        Generation generation = 0;
    };

    SlotMap() { slots_.emplace_back(); }

    /// Room for `count` values before the table grows.
    void Reserve(std::size_t count) {
        slots_.reserve(count + 1);
        free_.reserve(slots_.capacity());
    }

    Key Insert(T value) {
        Index index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<Index>(slots_.size());
            slots_.emplace_back();
            // the free list may come to hold every slot: grown with the table, an erase never
            // allocates (a spawn after a death, a routine's end)
            if (free_.capacity() < slots_.capacity()) free_.reserve(slots_.capacity());
        }
        Slot& slot = slots_[index];
        slot.value = std::move(value);
        slot.live = true;
        ++live_;
        return {index, slot.generation};
    }

    /// Frees a live slot: its value is reset and every key to it reads as none from now on.
    void Erase(Index index) {
        Slot& slot = slots_[index];
        slot.value = T{};
        slot.live = false;
        ++slot.generation;
        free_.push_back(index);
        --live_;
    }

    /// The value of a live slot whose generation matches, or null.
    T* Find(Index index, Generation generation) {
        return Contains(index, generation) ? &slots_[index].value : nullptr;
    }
    const T* Find(Index index, Generation generation) const {
        return Contains(index, generation) ? &slots_[index].value : nullptr;
    }
    bool Contains(Index index, Generation generation) const {
        return index != 0 && index < slots_.size() && slots_[index].live &&
               slots_[index].generation == generation;
    }
    /// Whether `generation` is the one of slot `index` now (the slot must exist): a key that
    /// was current when taken is still current while its slot has not been freed.
    bool IsCurrent(Index index, Generation generation) const {
        return slots_[index].generation == generation;
    }

    /// A slot's value, unchecked: `index` must name an existing slot.
    T& operator[](Index index) { return slots_[index].value; }
    const T& operator[](Index index) const { return slots_[index].value; }
    Generation GenerationOf(Index index) const { return slots_[index].generation; }
    bool IsLive(Index index) const { return slots_[index].live; }

    std::size_t LiveCount() const { return live_; }
    /// One past the highest index in use, for a walk over every slot.
    Index SlotCount() const { return static_cast<Index>(slots_.size()); }

private:
    struct Slot {
        T value{};
        Generation generation = 1;
        bool live = false;
    };
    std::vector<Slot> slots_;
    std::vector<Index> free_;
    std::size_t live_ = 0;
};

}  // namespace fps
