#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/reflect/type_info.h"

namespace fps {

/// A call of a public operation by name, bound in a scene file (a button's handler):
///     {"target": "Canvas/GameMaster:GameMaster", "operation": "Restart", "args": ["3"]}
/// The target and the operation are checked when the scene loads.
struct OperationBinding {
    Ref<Component> target;
    std::string operation;
    std::vector<std::string> args;  ///< written as script arguments are: numbers, words, @actions

    static void Describe(Builder<OperationBinding>& record);
    /// False (with the reason) when the target has no such operation for these arguments.
    bool Validate(std::string& error) const;
    /// Calls the operation; a target destroyed since is logged and skipped.
    void Invoke() const;
};

}  // namespace fps
