#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/core/slot_map.h"

namespace fps {

/// Base of everything a scene holds (objects and components). Each one owns a slot in the
/// handle table while it lives, so that references to it can tell when it is gone.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uint32_t HandleIndex() const { return handleIndex_; }
    std::uint32_t HandleGeneration() const { return handleGeneration_; }

private:
    friend class HandleTable;
    std::uint32_t handleIndex_ = 0;
    std::uint32_t handleGeneration_ = 0;
};

/// Maps (index, generation) to a live object. Index 0 is never used, so a zero handle is none.
/// Each thread has a table of its own: an object is made, reached through its handles and
/// destroyed on one thread, so games on two threads keep their objects apart without a lock.
class HandleTable {
public:
    static Object* Lookup(std::uint32_t index, std::uint32_t generation) {
        // every reference read comes here: the table already made is one thread-local load away
        if (SlotMap<Object*>* table = current_) [[likely]] {
            Object* const* object = table->Find(index, generation);
            return object ? *object : nullptr;
        }
        return LookupInNewTable(index, generation);
    }
    /// Makes every handle to `object` read as none from now on, before the object is freed.
    static void Invalidate(Object& object);
    static std::size_t LiveCount();

private:
    friend class Object;
    static void Register(Object& object);
    struct ThreadTable;
    static SlotMap<Object*>* TheTable();
    static Object* LookupInNewTable(std::uint32_t index, std::uint32_t generation);
    // the thread's table once it is made (null before, and after the thread's end)
    static constinit thread_local SlotMap<Object*>* current_;
};

/// A weak reference to an object or component: reads as none once the target is destroyed
/// (or invalidated by an immediate destroy), never dangles.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) {
            index_ = target->HandleIndex();
            generation_ = target->HandleGeneration();
        }
    }
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    T* Get() const { return static_cast<T*>(HandleTable::Lookup(index_, generation_)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsNone() const { return Get() == nullptr; }
    void Reset() { index_ = generation_ = 0; }

    /// Whether both hold the same handle, without a look-up: then both read the same object,
    /// or both none.
    bool SameHandle(const Ref& other) const {
        return index_ == other.index_ && generation_ == other.generation_;
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace fps
