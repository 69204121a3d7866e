#pragma once
// How each kind of field value is read from a scene file, written into a state dump, and re-pointed
// after a clone. One codec per value type; records and lists compose them.
#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "engine/scene/ReadContext.h"

namespace engine {

template <class V>
struct FieldCodec;

// Records: plain structs with `template <class S> static void Reflect(RecordBuilder<S>&)`.
template <class V>
concept Record = requires {
    &V::template Reflect<V>;
}
&&!std::is_base_of_v<Component, V>;

// Enumerations may name their values: specialise EnumNames<E>::names as {"A", "B", ...} for 0, 1, ...
template <class E>
struct EnumNames {
    static constexpr const char* const* names = nullptr;
    static constexpr int count = 0;
};

namespace codec {
std::string TypeOf(const Json& value);
float ReadNumber(const Json& value, const std::string& pointer, const ReadContext& ctx);
// Resolves an object reference value ({"ref": path} or {"template": name}) once the file is built.
GameObject* ResolveObject(const Json& value, const std::string& pointer, ReadContext& ctx, GameObject* scope,
                          std::string& error);
bool IsReference(const Json& value);
// Whether an integer value of the file lies in [low, high]. The file holds 64-bit integers; a value
// that does not fit its field would wrap silently.
inline bool IntegerWithin(const Json& value, int64_t low, uint64_t high) {
    if (value.is_number_unsigned()) {
        const uint64_t v = value.get<uint64_t>();
        return v <= high && (low <= 0 || v >= static_cast<uint64_t>(low));
    }
    const int64_t v = value.get<int64_t>();
    return v >= low && (v < 0 || static_cast<uint64_t>(v) <= high);
}
Json WriteObjectRef(const GameObject* object);
}  // namespace codec

template <>
struct FieldCodec<bool> {
    static void Read(bool& v, const Json& j, const std::string& p, ReadContext& ctx) {
        if (!j.is_boolean()) ctx.Fail(p, "expected true or false, found " + codec::TypeOf(j));
        v = j.get<bool>();
    }
    static Json Write(const bool& v) { return v; }
};

template <class I>
requires(std::is_integral_v<I> && !std::is_same_v<I, bool>) struct FieldCodec<I> {
    static void Read(I& v, const Json& j, const std::string& p, ReadContext& ctx) {
        if (!j.is_number_integer()) ctx.Fail(p, "expected an integer, found " + codec::TypeOf(j));
        using Limits = std::numeric_limits<I>;
        if (!codec::IntegerWithin(j, static_cast<int64_t>(Limits::min()),
                                  static_cast<uint64_t>(Limits::max())))
            ctx.Fail(p, "integer " + j.dump() + " is out of range (" + std::to_string(Limits::min()) + ".." +
                            std::to_string(Limits::max()) + ")");
        v = j.get<I>();
    }
    static Json Write(const I& v) { return v; }
};

template <class F>
requires std::is_floating_point_v<F>
struct FieldCodec<F> {
    static void Read(F& v, const Json& j, const std::string& p, ReadContext& ctx) {
        if (!j.is_number()) ctx.Fail(p, "expected a number, found " + codec::TypeOf(j));
        v = j.get<F>();
    }
    static Json Write(const F& v) { return v; }
};

template <>
struct FieldCodec<std::string> {
    static void Read(std::string& v, const Json& j, const std::string& p, ReadContext& ctx) {
        if (!j.is_string()) ctx.Fail(p, "expected a string, found " + codec::TypeOf(j));
        v = j.get<std::string>();
    }
    static Json Write(const std::string& v) { return v; }
};

template <class E>
requires std::is_enum_v<E>
struct FieldCodec<E> {
    static void Read(E& v, const Json& j, const std::string& p, ReadContext& ctx) {
        if (j.is_number_integer()) {
            // Named values are 0..count-1; anything else would be a value no code expects.
            constexpr bool named = EnumNames<E>::count > 0;
            constexpr int first = named ? 0 : std::numeric_limits<int>::min();
            constexpr int last = named ? EnumNames<E>::count - 1 : std::numeric_limits<int>::max();
            if (!codec::IntegerWithin(j, first, last))
                ctx.Fail(p, "enumeration value " + j.dump() + " is outside " + std::to_string(first) + ".." +
                                std::to_string(last));
            v = static_cast<E>(j.get<int>());
            return;
        }
        if (j.is_string())
            for (int i = 0; i < EnumNames<E>::count; ++i)
                if (j.get<std::string>() == EnumNames<E>::names[i]) {
                    v = static_cast<E>(i);
                    return;
                }
        ctx.Fail(p, "expected an enumeration value, found " +
                        (j.is_string() ? Quote(j.get<std::string>(), '"') : codec::TypeOf(j)));
    }
    static Json Write(const E& v) {
        const int i = static_cast<int>(v);
        if (i >= 0 && i < EnumNames<E>::count) return EnumNames<E>::names[i];
        return i;
    }
};

template <int N>
struct VectorCodec {
    template <class V>
    static void Read(V& v, const Json& j, const std::string& p, ReadContext& ctx) {
        if (!j.is_array() || j.size() != N)
            ctx.Fail(p, "expected an array of " + std::to_string(N) + " numbers, found " + codec::TypeOf(j));
        for (int i = 0; i < N; ++i) v[i] = codec::ReadNumber(j[i], p + "/" + std::to_string(i), ctx);
    }
    template <class V>
    static Json Write(const V& v) {
        Json out = Json::array();
        for (int i = 0; i < N; ++i) out.push_back(v[i]);
        return out;
    }
};
template <>
struct FieldCodec<Vector2> : VectorCodec<2> {};
template <>
struct FieldCodec<Vector3> : VectorCodec<3> {};
template <>
struct FieldCodec<Vector4> : VectorCodec<4> {};

// Rotations are written as Euler angles in degrees: [x, y, z].
template <>
struct FieldCodec<Quaternion> {
    static void Read(Quaternion& v, const Json& j, const std::string& p, ReadContext& ctx) {
        Vector3 euler;
        VectorCodec<3>::Read(euler, j, p, ctx);
        v = FromEuler(euler);
    }
    static Json Write(const Quaternion& v) { return VectorCodec<3>::Write(ToEuler(v)); }
};

// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
    static void Read(Color& v, const Json& j, const std::string& p, ReadContext& ctx);
    static Json Write(const Color& v);
};

template <>
struct FieldCodec<Ref<GameObject>> {
    static void Read(Ref<GameObject>& v, const Json& j, const std::string& p, ReadContext& ctx) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (!codec::IsReference(j))
            ctx.Fail(p, "expected a reference {\"ref\": path} or {\"template\": name}");
        GameObject* scope = ctx.scopeRoot;
        ctx.Defer(p, [&v, j, p, &ctx, scope]() {
            std::string error;
            v = codec::ResolveObject(j, p, ctx, scope, error);
            return error;
        });
    }
    static Json Write(const Ref<GameObject>& v) { return codec::WriteObjectRef(v.get()); }
    static void Remap(Ref<GameObject>& v, const CloneMap& map) {
        // A dead reference stays dead, even when a new object of the clone now has its old address.
        if (!v) return;
        if (auto it = map.find(v.Identity()); it != map.end()) v = static_cast<GameObject*>(it->second);
    }
};

// References to a component (a transform included): the first component of that type on the
// object named by the reference.
template <class C>
requires std::is_base_of_v<Component, C>
struct FieldCodec<Ref<C>> {
    static void Read(Ref<C>& v, const Json& j, const std::string& p, ReadContext& ctx) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (!codec::IsReference(j))
            ctx.Fail(p, "expected a reference {\"ref\": path} or {\"template\": name}");
        GameObject* scope = ctx.scopeRoot;
        ctx.Defer(p, [&v, j, p, &ctx, scope]() {
            std::string error;
            GameObject* object = codec::ResolveObject(j, p, ctx, scope, error);
            if (!object) return error;
            C* component = object->GetComponent<C>();
            if (!component) return "object " + Quote(object->Path()) + " has no " + ShortTypeName(typeid(C));
            v = component;
            return std::string();
        });
    }
    static Json Write(const Ref<C>& v) { return codec::WriteObjectRef(v ? &v->gameObject() : nullptr); }
    static void Remap(Ref<C>& v, const CloneMap& map) {
        if (!v) return;  // see Ref<GameObject>
        if (auto it = map.find(v.Identity()); it != map.end()) v = dynamic_cast<C*>(it->second);
    }
};

// The longest list a field holds (the scenes' longest has 30 items): lists are copied into every
// clone, and the game walks them.
inline constexpr std::size_t kMaxListLength = 1000;

template <class V>
struct FieldCodec<std::vector<V>> {
    static void Read(std::vector<V>& v, const Json& j, const std::string& p, ReadContext& ctx) {
        if (!j.is_array()) ctx.Fail(p, "expected an array, found " + codec::TypeOf(j));
        if (j.size() > kMaxListLength)
            ctx.Fail(p, "a list of " + Grouped(j.size()) + " items is above the ceiling of " +
                            Grouped(kMaxListLength));
        // Deferred references point into the elements: size the list once, never grow it after.
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i)
            FieldCodec<V>::Read(v[i], j[i], p + "/" + std::to_string(i), ctx);
    }
    static Json Write(const std::vector<V>& v) {
        Json out = Json::array();
        for (const auto& e : v) out.push_back(FieldCodec<V>::Write(e));
        return out;
    }
    static void Remap(std::vector<V>& v, const CloneMap& map) {
        if constexpr (requires(V & e) { FieldCodec<V>::Remap(e, map); })
            for (auto& e : v) FieldCodec<V>::Remap(e, map);
    }
};

}  // namespace engine
