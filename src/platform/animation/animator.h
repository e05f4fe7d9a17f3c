#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/reflect/type_info.h"

namespace fps {

/// One named Boolean parameter of an Animator.
struct AnimatorParameter {
    std::string name;
    bool value = false;

    static void Describe(Builder<AnimatorParameter>& record) {
        record.Field("name", &AnimatorParameter::name).Field("value", &AnimatorParameter::value);
    }
};

/// The animator: a character's animation driven by named Boolean parameters ("Idle", "Walk",
/// ...). Its states and transitions come with the character's model; the game only sets and
/// reads the parameters. A scene may declare them with their starting values; setting one that
/// is not declared creates it, and reading one that does not exist gives false.
class Animator final : public Component {
public:
    /// In the order declared or first set; names are unique.
    std::vector<AnimatorParameter> parameters;

    static void Describe(Builder<Animator>& type);

    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    /// Whether a parameter of that name was declared or set.
    bool HasParameter(std::string_view name) const;

private:
    AnimatorParameter* Find(std::string_view name);
    const AnimatorParameter* Find(std::string_view name) const {
        return const_cast<Animator*>(this)->Find(name);
    }
};

}  // namespace fps
