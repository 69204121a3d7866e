#pragma once
// Reflection: each component type registers once with its plain class name, its fields and the
// methods that animation events and scripts may call by name. The same table loads a component
// from a scene file, writes it into a state dump, copies it into a clone and re-points its references.
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/scene/FieldCodec.h"

namespace engine {

struct FieldInfo {
    std::string name;
    std::function<void(void* self, const Json&, const std::string& pointer, ReadContext&)> read;
    std::function<Json(const void* self)> write;
    std::function<void(void* dst, const void* src)> copy;
    std::function<void(void* self, const CloneMap&)> remap;  // empty when the field holds no reference
};

struct MethodInfo {
    std::string name;
    // The argument is null for a method without one, else an int, a float or a string.
    std::function<void(void* self, const Json& argument)> call;
    bool takesArgument = false;
};

// Collects the fields and methods of S (a component or a record). Fields may be members of S or
// of any of its bases, so a class reflects its base first and then adds its own:
//   template <class S> static void Reflect(engine::TypeBuilder<S>& t) { Base::Reflect(t); t.Field(...); }
template <class S>
class TypeBuilder {
  public:
    template <class V, class Owner>
    TypeBuilder& Field(const char* name, V Owner::*member) {
        static_assert(std::is_base_of_v<Owner, S>, "the field must belong to the reflected type or a base");
        FieldInfo info;
        info.name = name;
        info.read = [member](void* self, const Json& j, const std::string& p, ReadContext& ctx) {
            FieldCodec<V>::Read(static_cast<S*>(self)->*member, j, p, ctx);
        };
        info.write = [member](const void* self) {
            return FieldCodec<V>::Write(static_cast<const S*>(self)->*member);
        };
        info.copy = [member](void* dst, const void* src) {
            static_cast<S*>(dst)->*member = static_cast<const S*>(src)->*member;
        };
        if constexpr (requires(V & v, const CloneMap& m) { FieldCodec<V>::Remap(v, m); })
            info.remap = [member](void* self, const CloneMap& map) {
                FieldCodec<V>::Remap(static_cast<S*>(self)->*member, map);
            };
        fields_.push_back(std::move(info));
        return *this;
    }

    // A field only some values of which the game can use: `check(value)` says why a value cannot
    // be used, or "" when it can. A file or an override giving such a value is refused at the field,
    // which keeps what it held.
    template <class V, class Owner, class Check>
    requires std::is_invocable_r_v<std::string, Check, const V&> TypeBuilder& Field(const char* name,
                                                                                    V Owner::*member,
                                                                                    Check check) {
        Field(name, member);
        fields_.back().read = [member, check](void* self, const Json& j, const std::string& p,
                                              ReadContext& ctx) {
            V value{};
            FieldCodec<V>::Read(value, j, p, ctx);
            std::string problem = check(value);
            if (problem.empty()) {
                static_cast<S*>(self)->*member = value;
                return;
            }
            if constexpr (std::is_floating_point_v<V>)
                if (!std::isfinite(value) && std::isfinite(j.get<double>()))
                    problem += " (it does not fit a 32-bit float)";
            ctx.Fail(p, j.dump() + " cannot be used: " + problem);
        };
        return *this;
    }

    // A field behind a getter and a setter; read and copied through them.
    template <class V, class Owner, class Getter>
    TypeBuilder& Property(const char* name, Getter getter, void (Owner::*setter)(V)) {
        using Value = std::decay_t<V>;
        FieldInfo info;
        info.name = name;
        info.read = [setter](void* self, const Json& j, const std::string& p, ReadContext& ctx) {
            Value value{};
            FieldCodec<Value>::Read(value, j, p, ctx);
            (static_cast<S*>(self)->*setter)(value);
        };
        info.write = [getter](const void* self) {
            return FieldCodec<Value>::Write((static_cast<const S*>(self)->*getter)());
        };
        info.copy = [getter, setter](void* dst, const void* src) {
            (static_cast<S*>(dst)->*setter)((static_cast<const S*>(src)->*getter)());
        };
        fields_.push_back(std::move(info));
        return *this;
    }

    template <class Owner>
    TypeBuilder& Method(const char* name, void (Owner::*method)()) {
        methods_.push_back(
            {name, [method](void* self, const Json&) { (static_cast<S*>(self)->*method)(); }, false});
        return *this;
    }
    template <class Owner, class Arg>
    TypeBuilder& Method(const char* name, void (Owner::*method)(Arg)) {
        using Value = std::decay_t<Arg>;
        methods_.push_back({name,
                            [method](void* self, const Json& argument) {
                                (static_cast<S*>(self)->*method)(argument.is_null() ? Value{}
                                                                                    : argument.get<Value>());
                            },
                            true});
        return *this;
    }

    // A rule over a whole component, checked once the file's references are resolved:
    // `rule(component)` says why the component cannot be used as the file has it, or "" when it can.
    template <class Rule>
    requires std::is_invocable_r_v<std::string, Rule, const S&> TypeBuilder& Check(Rule rule) {
        checks_.push_back([rule](const void* self) { return rule(*static_cast<const S*>(self)); });
        return *this;
    }

    std::vector<FieldInfo>& fields() { return fields_; }
    std::vector<MethodInfo>& methods() { return methods_; }
    std::vector<std::function<std::string(const void* self)>>& checks() { return checks_; }

  private:
    std::vector<FieldInfo> fields_;
    std::vector<MethodInfo> methods_;
    std::vector<std::function<std::string(const void* self)>> checks_;
};

template <class S>
using RecordBuilder = TypeBuilder<S>;

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    // Component* -> the pointer the field accessors expect.
    std::function<void*(Component*)> self;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::vector<std::function<std::string(const void* self)>> checks;  // TypeBuilder::Check

    const FieldInfo* FindField(std::string_view field) const;
    const MethodInfo* FindMethod(std::string_view method) const;
};

class TypeRegistry {
  public:
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(const std::type_info& type);
    static const TypeInfo* Of(const Component& component) { return Find(typeid(component)); }
    static std::vector<std::string> Names();

    template <class T>
    static bool Register(const char* name) {
        static_assert(std::is_base_of_v<Component, T>);
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->type = typeid(T);
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            info->create = [] { return std::unique_ptr<Component>(new T()); };
        info->self = [](Component* c) -> void* { return static_cast<T*>(c); };
        TypeBuilder<T> builder;
        if constexpr (requires { T::template Reflect<T>(builder); }) T::template Reflect<T>(builder);
        info->fields = std::move(builder.fields());
        info->methods = std::move(builder.methods());
        info->checks = std::move(builder.checks());
        return Add(std::move(info));
    }

  private:
    static bool Add(std::unique_ptr<TypeInfo> info);
};

// The fields of a record type, built once on first use.
template <class R>
const std::vector<FieldInfo>& RecordFields() {
    static const std::vector<FieldInfo> fields = [] {
        RecordBuilder<R> builder;
        R::template Reflect<R>(builder);
        return std::move(builder.fields());
    }();
    return fields;
}

namespace codec {
void ReadRecord(void* self, const std::vector<FieldInfo>& fields, const Json& j, const std::string& p,
                ReadContext& ctx);
Json WriteRecord(const void* self, const std::vector<FieldInfo>& fields);
}  // namespace codec

template <Record R>
struct FieldCodec<R> {
    static void Read(R& v, const Json& j, const std::string& p, ReadContext& ctx) {
        codec::ReadRecord(&v, RecordFields<R>(), j, p, ctx);
    }
    static Json Write(const R& v) { return codec::WriteRecord(&v, RecordFields<R>()); }
    static void Remap(R& v, const CloneMap& map) {
        for (const auto& field : RecordFields<R>())
            if (field.remap) field.remap(&v, map);
    }
};

}  // namespace engine

// Registers a component type under its plain class name. Use at namespace scope in the type's
// source file, inside the type's namespace.
#define RA_COMPONENT(Type) \
    [[maybe_unused]] static const bool ra_registered_##Type = ::engine::TypeRegistry::Register<Type>(#Type)
