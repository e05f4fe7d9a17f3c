/*
 * Ties a handler written in a scene file to a component's operation: the fields are filled by
 * name, Validate turns down a missing target or an operation with no form for that many arguments,
 * and Invoke resolves the target afresh and makes the call.
 */
#include "platform/reflect/operation_binding.h"

#include "platform/core/world.h"
#include "platform/log/log.h"

namespace fps {

void OperationBinding::Describe(Builder<OperationBinding>& record) {
    record.Field("target", &OperationBinding::target)
        .Field("operation", &OperationBinding::operation)
        .Field("args", &OperationBinding::args);
}

bool OperationBinding::Validate(std::string& error) const {
    Component* component = target.Get();
    if (!component) {
        error = "the binding has no target";
        return false;
    }
    const TypeInfo* type = component->type();
    if (!type || !type->FindOperation(operation, args.size())) {
        error = "'" + component->gameObject().Path() + "' has no operation " + operation +
                " taking " + std::to_string(args.size()) + " arguments";
        return false;
    }
    return true;
}

void OperationBinding::Invoke() const {
    Component* component = target.Get();
    if (!component) {
        Log::Error("the target of {} is gone", operation);
        return;
    }
    std::vector<FieldValue> values;
    values.reserve(args.size());
    // Validate compares only the number of arguments, so text that does not suit a parameter first
    // comes up in the call below, where the error is logged.
    for (const std::string& arg : args)
        values.push_back(FieldValue::FromText(arg));
    std::string error;
    if (!component->world().CallOperation(*component, operation, values, error)) Log::Error(error);
}

}  // namespace fps
