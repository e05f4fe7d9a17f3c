/*
 * Stores Boolean parameters in a list and finds them by a linear search on the name, which the
 * setter and both readers share.
 */
#include "platform/animation/animator.h"

namespace fps {

void Animator::Describe(Builder<Animator>& type) {
    type.Field("parameters", &Animator::parameters)
        .Operation("SetBool", &Animator::SetBool)
        .Operation("GetBool", &Animator::GetBool);
}

AnimatorParameter* Animator::Find(std::string_view name) {
    for (AnimatorParameter& parameter : parameters) {
        if (parameter.name == name) return &parameter;
    }
    return nullptr;
}

void Animator::SetBool(const std::string& name, bool value) {
    if (AnimatorParameter* found = Find(name)) {
        found->value = value;
        return;
    }
    // Reached only when the name was not found, which keeps names unique. Growing the list can
    // invalidate pointers from Find.
    parameters.push_back({name, value});
}

bool Animator::GetBool(const std::string& name) const {
    const AnimatorParameter* found = Find(name);
    return found && found->value;
}

// Tells a parameter that is false from one that does not exist, which GetBool cannot.
bool Animator::HasParameter(std::string_view name) const {
    return Find(name) != nullptr;
}

}  // namespace fps
