#include "platform/core/object.h"

#include <cassert>
#include <vector>

namespace fps {

namespace {
struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

struct Table {
    std::vector<Slot> slots{Slot{}};  // slot 0 stands for none
    std::vector<std::uint32_t> freeSlots;
    std::size_t live = 0;
};

Table& TheTable() {
    static Table table;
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
    Table& table = TheTable();
    std::uint32_t index;
    if (!table.freeSlots.empty()) {
        index = table.freeSlots.back();
        table.freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(table.slots.size());
        table.slots.push_back(Slot{});
    }
    table.slots[index].object = &object;
    object.handleIndex_ = index;
    object.handleGeneration_ = table.slots[index].generation;
    ++table.live;
}

void HandleTable::Invalidate(Object& object) {
    Table& table = TheTable();
    std::uint32_t index = object.handleIndex_;
    if (index == 0) return;
    assert(table.slots[index].object == &object && "handle table out of step with an object");
    table.slots[index].object = nullptr;
    ++table.slots[index].generation;
    table.freeSlots.push_back(index);
    object.handleIndex_ = 0;
    --table.live;
}

Object* HandleTable::Lookup(std::uint32_t index, std::uint32_t generation) {
    const Table& table = TheTable();
    if (index == 0 || index >= table.slots.size()) return nullptr;
    const Slot& slot = table.slots[index];
    return slot.generation == generation ? slot.object : nullptr;
}

std::size_t HandleTable::LiveCount() {
    return TheTable().live;
}

}  // namespace fps
