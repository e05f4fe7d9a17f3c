#pragma once

#include <cstdint>

namespace fps {

/// An enabled NavMeshAgent's entry in its Navigation (index and generation of a slot map): it
/// reads as none once the agent is removed, even when a later agent takes the slot.
struct NavAgentId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    explicit operator bool() const { return index != 0; }
    friend bool operator==(NavAgentId, NavAgentId) = default;
};

}  // namespace fps
