/*
 * Turns a --set text into an object path, component, field and JSON value, and writes that value
 * into a loaded scene. Parsing needs no scene; whether the target exists is found out only on
 * applying or reading. Both of those go through FindField, and failures are reported as
 * OverrideError with the original text.
 */
#include "app/simulate/SceneOverride.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/scene/ReadContext.h"
#include "engine/scene/TypeRegistry.h"

namespace app::simulate {

SceneOverride ParseSceneOverride(const std::string& text) {
    auto fail = [&](const std::string& what) -> OverrideError {
        return OverrideError("--set '" + text + "': " + what +
                             " (expected <object path>:<Component>.<field>=<value>)");
    };
    // The first '=' splits, so a value may itself contain '=' or ':'.
    const auto equals = text.find('=');
    if (equals == std::string::npos) throw fail("no '='");
    const std::string target = text.substr(0, equals);
    // The last ':' before the '=' ends the path, so the path may contain colons. "A/B:C.speed=2.5"
    // gives path A/B, component C, field speed and the number 2.5.
    const auto colon = target.rfind(':');
    if (colon == std::string::npos || colon == 0) throw fail("no object path before ':'");
    const std::string member = target.substr(colon + 1);
    const auto dot = member.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == member.size())
        throw fail("no <Component>.<field>");

    SceneOverride out;
    out.text = text;
    out.path = target.substr(0, colon);
    out.component = member.substr(0, dot);
    out.field = member.substr(dot + 1);
    const std::string value = text.substr(equals + 1);
    if (value.empty()) throw fail("no value after '='");
    out.value = nlohmann::json::parse(value, nullptr, /*allow_exceptions=*/false);
    // Text that is not JSON is taken as a plain string, so fast needs no quotes. 12 becomes a
    // number, and the string 12 has to be written with its quotes.
    if (out.value.is_discarded()) out.value = value;
    return out;
}

namespace {

struct FieldOf {
    void* self;
    const engine::FieldInfo* field;
};

FieldOf FindField(engine::Scene& scene, const SceneOverride& o) {
    auto fail = [&](const std::string& what) { return OverrideError("--set '" + o.text + "': " + what); };
    engine::GameObject* object = scene.Find(o.path);
    if (!object) throw fail("the scene has no object '" + o.path + "'");
    // The first component of that type name decides, even if it lacks the field; a second one of
    // the same type cannot be reached.
    for (const auto& c : object->Components()) {
        const engine::TypeInfo* type = engine::TypeRegistry::Of(*c);
        if (!type || type->name != o.component) continue;
        const engine::FieldInfo* field = type->FindField(o.field);
        if (!field) throw fail(o.component + " has no field '" + o.field + "'");
        return {type->self(c.get()), field};
    }
    throw fail("'" + o.path + "' has no component " + o.component);
}

}  // namespace

// Overrides apply in order, so a later one for the same field wins. If one throws, those before it
// stay applied.
void ApplySceneOverrides(engine::Scene& scene, const std::vector<SceneOverride>& overrides) {
    for (const SceneOverride& o : overrides) {
        const FieldOf target = FindField(scene, o);
        // A fresh context for each override keeps its resolving, and any error, tied to that one
        // --set text.
        engine::ReadContext context(scene, "--set", nullptr);
        try {
            target.field->read(target.self, o.value, engine::PointerStep(o.field), context);
            context.ResolveAll();
        } catch (const engine::SceneError& e) {
            throw OverrideError("--set '" + o.text + "': " + e.what());
        }
    }
}

// Only the path, component and field of the target are used; its value is ignored.
nlohmann::json SceneValue(engine::Scene& scene, const SceneOverride& target) {
    const FieldOf found = FindField(scene, target);
    return found.field->write(found.self);
}

}  // namespace app::simulate
