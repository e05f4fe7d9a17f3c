#include "platform/core/object.h"

#include <cassert>

#include "platform/core/slot_map.h"

namespace fps {

namespace {
SlotMap<Object*>& TheTable() {
    static SlotMap<Object*> table;
    return table;
}
}  // namespace

Object::Object() {
    HandleTable::Register(*this);
}

Object::~Object() {
    if (handleIndex_ != 0) HandleTable::Invalidate(*this);
}

void HandleTable::Register(Object& object) {
    const auto key = TheTable().Insert(&object);
    object.handleIndex_ = key.index;
    object.handleGeneration_ = key.generation;
}

void HandleTable::Invalidate(Object& object) {
    SlotMap<Object*>& table = TheTable();
    std::uint32_t index = object.handleIndex_;
    if (index == 0) return;
    assert(table[index] == &object && "handle table out of step with an object");
    table.Erase(index);
    object.handleIndex_ = 0;
}

Object* HandleTable::Lookup(std::uint32_t index, std::uint32_t generation) {
    Object* const* object = TheTable().Find(index, generation);
    return object ? *object : nullptr;
}

std::size_t HandleTable::LiveCount() {
    return TheTable().LiveCount();
}

}  // namespace fps
