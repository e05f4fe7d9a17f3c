#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/type_table.h"
#include "platform/reflect/codec.h"
#include "platform/reflect/limit_check.h"

namespace fps {

template <class T>
concept Describable = requires(Builder<T>& builder) {
    T::Describe(builder);
};

/// Fills a TypeInfo from a type's `static void Describe(Builder<T>&)`:
///     static void Describe(Builder<AdsMgr>& type) {
///         type.Field("isDemoAPK", &AdsMgr::isDemoAPK)
///             .Operation("RequestAds", &AdsMgr::RequestAds)
///             .Static("ins", &AdsMgr::ins);  // Ref<AdsMgr>& ins(ClassWideValues&)
///     }
template <class T>
class Builder {
public:
    explicit Builder(TypeInfo& info) : info_(info) {}

    static T* Cast(void* target) {
        if constexpr (std::is_base_of_v<Component, T>) {
            return static_cast<T*>(static_cast<Component*>(target));
        } else {
            return static_cast<T*>(target);
        }
    }

    template <class M, class B>
    Builder& Field(std::string name, M B::*member) {
        static_assert(std::is_base_of_v<B, T>);
        return FieldAt<M>(std::move(name), [member](T& self) -> M& { return self.*member; });
    }

    /// A field held in a group of the type's state, read and written by its own flat key (the
    /// group is the code's arrangement, not the content's):
    ///     type.Field("stayFx1", &AI::voice, &NPCVoice::stayFx1)
    template <class G, class B, class M>
    Builder& Field(std::string name, G B::*group, M G::*member) {
        static_assert(std::is_base_of_v<B, T>);
        return FieldAt<M>(std::move(name),
                          [group, member](T& self) -> M& { return (self.*group).*member; });
    }

    /// A field with the values it may hold: a scene file's value outside is reported and then
    /// clamped or left at the field's previous value (see FieldLimit).
    template <Limitable M, class B>
    Builder& Field(std::string name, M B::*member, FieldLimit limit) {
        Field(name, member);
        return Limited<M>(
            std::move(name), [member](T& self) -> M& { return self.*member; }, limit);
    }

    /// A grouped field with the values it may hold.
    template <class G, class B, Limitable M>
    Builder& Field(std::string name, G B::*group, M G::*member, FieldLimit limit) {
        Field(name, group, member);
        return Limited<M>(
            std::move(name), [group, member](T& self) -> M& { return (self.*group).*member; },
            limit);
    }

    /// A value that prints for expectations and debug views but is never set from a scene or a
    /// script: `type.ReadOnly("isPlaying", &AudioSource::isPlaying)`.
    template <class R, class B>
    Builder& ReadOnly(std::string name, R (B::*getter)() const) {
        static_assert(std::is_base_of_v<B, T>);
        using V = std::decay_t<R>;
        auto value = [getter](const void* target) -> V {
            const B& self = *Cast(const_cast<void*>(target));
            return (self.*getter)();
        };
        info_.fields.push_back(
            FieldInfo{name,
                      [name](void*, const FieldValue&, const ReadContext&, std::string& error) {
                          error = "'" + name + "' can be read but not set";
                          return false;
                      },
                      [value](const void* target) { return Codec<V>::Write(value(target)); },
                      [value](const void* target) { return NestedText<V>(value(target)); }, nullptr,
                      std::nullopt});
        return *this;
    }

    template <class R, class B, class... Args>
    Builder& Operation(std::string name, R (B::*method)(Args...)) {
        return AddOperation<R, B, Args...>(std::move(name), method);
    }
    template <class R, class B, class... Args>
    Builder& Operation(std::string name, R (B::*method)(Args...) const) {
        return AddOperation<R, B, Args...>(std::move(name), method);
    }

    /// An operation that also receives messages from the device (World::SendMessage): one
    /// string argument, the message text. Other operations are never reached by a message.
    template <class B>
    Builder& MessageHandler(std::string name, void (B::*method)(std::string)) {
        AddOperation<void, B, std::string>(std::move(name), method);
        info_.operations.back().receivesMessages = true;
        return *this;
    }

    /// A class-wide value, reached in a game's values by the class's accessor.
    template <class V>
    Builder& Static(std::string name, V& (*accessor)(ClassWideValues&)) {
        info_.statics.push_back(StaticInfo{
            std::move(name),
            [accessor](ClassWideValues& values, const FieldValue& value, const ReadContext& context,
                       std::string& error) {
                return Codec<V>::Read(value, accessor(values), context, error);
            },
            [accessor](ClassWideValues& values) { return Codec<V>::Write(accessor(values)); }});
        return *this;
    }

    /// Takes over the fields and operations of a registered base type.
    template <Describable B>
    Builder& Inherit() {
        static_assert(std::is_base_of_v<B, T>);
        Builder<B> base(info_);
        B::Describe(base);
        return *this;
    }

private:
    /// Registers a field reached in the target by `slotOf` (a `M&(T&)`).
    template <class M, class Slot>
    Builder& FieldAt(std::string name, Slot slotOf) {
        auto slot = [slotOf](const void* target) -> M& {
            return slotOf(*Cast(const_cast<void*>(target)));
        };
        info_.fields.push_back(
            FieldInfo{name,
                      [slot, name](void* target, const FieldValue& value,
                                   const ReadContext& context, std::string& error) {
                          M& field = slot(target);
                          return Codec<M>::Read(value, field, context, error) ||
                                 KeptOutsideItsType(value, field, name, context, error);
                      },
                      [slot](const void* target) { return Codec<M>::Write(slot(target)); },
                      [slot](const void* target) { return NestedText<M>(slot(target)); }, nullptr,
                      std::nullopt});
        if constexpr (std::is_same_v<M, float>) {
            info_.fields.back().floatAddress = [slot](void* target) { return &slot(target); };
        }
        return *this;
    }

    /// Gives the field just registered its limit and the reader that holds to it.
    template <class M, class Slot>
    Builder& Limited(std::string name, Slot slotOf, FieldLimit limit) {
        FieldInfo& field = info_.fields.back();
        field.limit = limit;
        field.read = [slotOf, limit, name](void* target, const FieldValue& value,
                                           const ReadContext& context, std::string& error) {
            M& slot = slotOf(*Cast(target));
            const M before = slot;
            if (!Codec<M>::Read(value, slot, context, error))
                return KeptOutsideItsType(value, slot, name, context, error);
            if (context.ChecksLimits()) KeepWithinLimit(slot, before, limit, name, context);
            return true;
        };
        return *this;
    }

    template <class... Args>
    static constexpr std::size_t RequiredArgs() {
        constexpr bool isAction[] = {std::is_same_v<Args, Action>..., false};
        std::size_t required = sizeof...(Args);
        while (required > 0 && isAction[required - 1])
            --required;
        return required;
    }

    template <class R, class B, class... Args, class Method>
    Builder& AddOperation(std::string name, Method method) {
        static_assert(std::is_base_of_v<B, T>);
        info_.operations.push_back(OperationInfo{
            std::move(name), RequiredArgs<std::decay_t<Args>...>(), sizeof...(Args),
            [method](Component& component, std::span<const FieldValue> args,
                     const ReadContext& context, std::string& error, std::string* result) {
                B& self = static_cast<B&>(static_cast<T&>(component));
                return CallWith<R, Args...>(self, method, args, context, error, result,
                                            std::index_sequence_for<Args...>{});
            }});
        return *this;
    }

    template <class R, class... Args, class Self, class Method, std::size_t... I>
    static bool CallWith(Self& self, Method method, std::span<const FieldValue> args,
                         const ReadContext& context, std::string& error, std::string* result,
                         std::index_sequence<I...>) {
        std::tuple<std::decay_t<Args>...> values{};
        (void)args;  // an operation without arguments reads none
        bool ok = true;
        ((ok = ok && ReadArg(args, I, std::get<I>(values), context, error)), ...);
        if (!ok) return false;
        // the values read are the call's own: one taken by value is moved in, not copied
        if constexpr (std::is_void_v<R>) {
            (self.*method)(std::forward<Args>(std::get<I>(values))...);
        } else {
            auto returned = (self.*method)(std::forward<Args>(std::get<I>(values))...);
            if (result) *result = Codec<std::decay_t<decltype(returned)>>::Write(returned);
        }
        return true;
    }

    template <class A>
    static bool ReadArg(std::span<const FieldValue> args, std::size_t index, A& out,
                        const ReadContext& context, std::string& error) {
        if (index >= args.size()) {
            if constexpr (std::is_same_v<A, Action>) {
                return true;
            } else {
                error = "argument " + std::to_string(index + 1) + " is missing";
                return false;
            }
        }
        if (!Codec<A>::Read(args[index], out, context, error)) {
            error = "argument " + std::to_string(index + 1) + ": " + error;
            return false;
        }
        return true;
    }

    TypeInfo& info_;
};

/// Reads and prints a record (a plain struct with a Describe) as a JSON object by field name.
const TypeInfo& RecordInfoOf(std::type_index type, void (*describe)(TypeInfo&));

template <Record R>
const TypeInfo& RecordInfo() {
    return RecordInfoOf(typeid(R), [](TypeInfo& info) {
        Builder<R> builder(info);
        R::Describe(builder);
        if constexpr (requires(const R& r, std::string& e) { r.Validate(e); }) {
            info.validate = [](const void* target, std::string& error) {
                return static_cast<const R*>(target)->Validate(error);
            };
        }
    });
}

bool ReadRecord(const TypeInfo& info, void* target, const FieldValue& value,
                const ReadContext& context, std::string& error);
std::string WriteRecord(const TypeInfo& info, const void* target);

template <Record R>
struct Codec<R> {
    static bool Read(const FieldValue& v, R& out, const ReadContext& context, std::string& error) {
        return ReadRecord(RecordInfo<R>(), &out, v, context, error);
    }
    static std::string Write(const R& v) { return WriteRecord(RecordInfo<R>(), &v); }
};

}  // namespace fps
