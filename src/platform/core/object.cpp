#include "platform/core/object.h"

#include <cassert>

#include "platform/core/slot_map.h"

namespace fps {

// Each thread has a table of its own, so games playing on two threads never share one; the
// pointer is what every lookup reads (a plain thread-local load), the holder owns the table and
// outlives every object of the thread but those of static storage.
constinit thread_local SlotMap<Object*>* HandleTable::current_ = nullptr;

namespace {
thread_local bool tableGone = false;
}  // namespace

struct HandleTable::ThreadTable {
    SlotMap<Object*> slots;
    ~ThreadTable() {
        current_ = nullptr;
        tableGone = true;
    }
};

SlotMap<Object*>* HandleTable::TheTable() {
    if (current_) [[likely]]
        return current_;
    if (tableGone) return nullptr;
    thread_local ThreadTable owned;
    current_ = &owned.slots;
    return current_;
}

Object::Object() {
    HandleTable::Register(*this);
}

Object::~Object() {
    if (handleIndex_ != 0) HandleTable::Invalidate(*this);
}

void HandleTable::Register(Object& object) {
    SlotMap<Object*>* table = TheTable();
    if (!table) return;  // made while the thread ends: it has no handles
    const auto key = table->Insert(&object);
    object.handleIndex_ = key.index;
    object.handleGeneration_ = key.generation;
}

void HandleTable::Invalidate(Object& object) {
    std::uint32_t index = object.handleIndex_;
    SlotMap<Object*>* table = TheTable();
    if (index == 0 || !table) return;
    assert((*table)[index] == &object &&
           "handle table out of step with an object (made on another thread?)");
    table->Erase(index);
    object.handleIndex_ = 0;
}

Object* HandleTable::LookupInNewTable(std::uint32_t index, std::uint32_t generation) {
    SlotMap<Object*>* table = TheTable();
    if (!table) return nullptr;
    Object* const* object = table->Find(index, generation);
    return object ? *object : nullptr;
}

std::size_t HandleTable::LiveCount() {
    const SlotMap<Object*>* table = TheTable();
    return table ? table->LiveCount() : 0;
}

}  // namespace fps
