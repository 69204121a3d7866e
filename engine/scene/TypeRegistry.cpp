/*
 * Keeps the process-wide table of reflected component types and the JSON helpers that move values
 * between files and live objects. Add files each TypeInfo under its name and its C++ type, and the
 * lookups hand out pointers into that table, which stay good because nothing here removes an
 * entry. ReadRecord and WriteRecord walk a field table and leave each conversion to the field's
 * own accessor, extending the JSON pointer on the way so that an error names its place. References
 * take two steps: IsReference checks the shape, then ResolveObject relies on it.
 */
#include "engine/scene/TypeRegistry.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "engine/core/Scene.h"
#include "engine/scene/TemplateLibrary.h"

namespace engine {

namespace {
struct Registry {
    // Owns the entries; byType only borrows them. The transparent std::less<> lets Find search
    // with a string_view without building a string.
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName;
    std::map<std::type_index, const TypeInfo*> byType;
};
Registry& TheRegistry() {
    // Built on the first call, because registrations run during static initialisation, whose order
    // across source files is not fixed; a plain global might not exist yet.
    static Registry registry;
    return registry;
}
}  // namespace

// The first match wins, so a base's field, reflected first, hides a later one of the same name.
const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    for (const auto& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view method) const {
    for (const auto& m : methods)
        if (m.name == method) return &m;
    return nullptr;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& byName = TheRegistry().byName;
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(const std::type_info& type) {
    auto& byType = TheRegistry().byType;
    auto it = byType.find(std::type_index(type));
    return it == byType.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::Names() {
    std::vector<std::string> names;
    for (const auto& [name, info] : TheRegistry().byName) names.push_back(name);
    return names;
}

bool TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
    auto& registry = TheRegistry();
    if (registry.byName.contains(info->name)) {
        // Two types under one name would make scenes ambiguous; fail loudly at start-up.
        std::fprintf(stderr, "component type registered twice: %s\n", info->name.c_str());
        std::abort();
    }
    // Must come before the move below empties `info`. The TypeInfo keeps its heap address, so the
    // raw pointer stays valid.
    registry.byType[info->type] = info.get();
    registry.byName.emplace(info->name, std::move(info));
    return true;
}

namespace codec {

std::string TypeOf(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        default:
            return "an unknown value";
    }
}

// Integers pass too. The check also stops booleans, which the JSON library would convert to 0 or
// 1.
float ReadNumber(const Json& value, const std::string& pointer, const ReadContext& ctx) {
    if (!value.is_number()) ctx.Fail(pointer, "expected a number, found " + TypeOf(value));
    return value.get<float>();
}

bool IsReference(const Json& value) {
    // Exactly one key: {"ref": "A", "x": 1} is no reference.
    return value.is_object() && value.size() == 1 &&
           ((value.contains("ref") && value["ref"].is_string()) ||
            (value.contains("template") && value["template"].is_string()));
}

// Needs a value that passed IsReference. Every null result comes with a message in `error`,
// leaving the caller to decide how to report it.
GameObject* ResolveObject(const Json& value, const std::string& pointer, ReadContext& ctx, GameObject* scope,
                          std::string& error) {
    if (value.contains("template")) {
        const std::string name = value["template"].get<std::string>();
        if (!ctx.templates()) {
            error = "no templates are available here";
            return nullptr;
        }
        try {
            return &ctx.templates()->Get(name);
        } catch (const SceneError& e) {
            error = "template " + Quote(name) + " cannot be loaded: " + e.what();
            return nullptr;
        }
    }
    const std::string path = value["ref"].get<std::string>();
    GameObject* found = nullptr;
    // With a scope, "./Arm/Hand" looks up "Arm/Hand" from the scope's transform; a plain
    // "Arm/Hand" is searched in the scene.
    if (path == "." || path.starts_with("./")) {
        if (!scope) {
            error = "relative path " + Quote(path) + " outside a template";
            return nullptr;
        }
        if (path == ".") return scope;
        Transform* t = scope->transform().Find(std::string_view(path).substr(2));
        found = t ? &t->gameObject() : nullptr;
    } else {
        found = ctx.scene().Find(path);
    }
    if (!found) error = "no object at path " + Quote(path);
    (void)pointer;
    return found;
}

Json WriteObjectRef(const GameObject* object) {
    if (!object) return nullptr;
    if (object->IsTemplate()) return Json{{"template", object->Path()}};
    return Json{{"ref", object->Path()}};
}

// `self` must be the pointer type the accessors cast to. Fields absent from `j` keep their values,
// so a file may give only what it changes.
void ReadRecord(void* self, const std::vector<FieldInfo>& fields, const Json& j, const std::string& p,
                ReadContext& ctx) {
    if (!j.is_object()) ctx.Fail(p, "expected an object, found " + TypeOf(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
        auto field = std::find_if(fields.begin(), fields.end(),
                                  [&](const FieldInfo& f) { return f.name == it.key(); });
        if (field == fields.end()) ctx.Fail(p + PointerStep(it.key()), "unknown field " + Quote(it.key()));
        field->read(self, it.value(), p + PointerStep(it.key()), ctx);
    }
}

Json WriteRecord(const void* self, const std::vector<FieldInfo>& fields) {
    Json out = Json::object();
    for (const auto& field : fields) out[field.name] = field.write(self);
    return out;
}

}  // namespace codec

void FieldCodec<Color>::Read(Color& v, const Json& j, const std::string& p, ReadContext& ctx) {
    if (j.is_string()) {
        const std::string text = j.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        // The length test is needed because sscanf ignores trailing text. "#FF8000" gives 255,
        // 128, 0, hence about (1, 0.5, 0), with alpha left at 255.
        const bool ok =
            (text.size() == 7 && std::sscanf(text.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) ||
            (text.size() == 9 && std::sscanf(text.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4);
        if (!ok) ctx.Fail(p, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found " + Quote(text, '"'));
        v = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        return;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        ctx.Fail(p, "expected a colour [r, g, b(, a)] or \"#RRGGBB\", found " + codec::TypeOf(j));
    // Array components are taken as they stand, neither divided by 255 nor clamped.
    v.r = codec::ReadNumber(j[0], p + "/0", ctx);
    v.g = codec::ReadNumber(j[1], p + "/1", ctx);
    v.b = codec::ReadNumber(j[2], p + "/2", ctx);
    v.a = j.size() == 4 ? codec::ReadNumber(j[3], p + "/3", ctx) : 1.0f;
}

// The array form keeps the float values, which hex digits would round to 8 bits.
Json FieldCodec<Color>::Write(const Color& v) {
    return Json::array({v.r, v.g, v.b, v.a});
}

}  // namespace engine
