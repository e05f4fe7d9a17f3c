#pragma once

#include "platform/core/type_table.h"
#include "platform/core/world.h"

namespace fps {

/// Resolves object paths and type names against the loaded scenes of a world, for values that
/// scripts and bindings write into fields or pass to operations.
class WorldReadContext final : public ReadContext {
public:
    explicit WorldReadContext(const World& world) : world_(world) {}
    GameObject* FindObject(std::string_view path) const override { return world_.FindByPath(path); }
    const TypeInfo* FindType(std::string_view name) const override {
        return world_.types().Find(name);
    }

private:
    const World& world_;
};

}  // namespace fps
