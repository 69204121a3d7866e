/*
 * Gathers the engine's state into one JSON value: scene and time, preferences, world objects with
 * their components, the platform services' own descriptions, and the log. Components are written
 * through the same TypeRegistry field tables that loading and cloning use, so a newly registered
 * field shows up here without a change. DumpStateText only turns the result into text.
 */
#include "engine/scene/StateDump.h"

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Haptics.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

namespace {
const char* PrefTypeName(Prefs::Type type) {
    switch (type) {
        case Prefs::Type::Int:
            return "int";
        case Prefs::Type::Float:
            return "float";
        case Prefs::Type::String:
            return "string";
    }
    // Reached only by a value outside the enumeration; the switch covers the named ones.
    return "int";
}
}  // namespace

nlohmann::ordered_json DumpState(Engine& engine) {
    using OJson = nlohmann::ordered_json;
    // ordered_json keeps insertion order, so the order of the assignments below is the order of
    // the members in the output.
    OJson out;
    const Time& time = engine.time();
    out["scene"] = engine.scene().name();
    out["frame"] = time.frameCount;
    out["time"] = time.time;
    out["unscaledTime"] = time.unscaledTime;

    OJson prefs = OJson::array();
    for (const auto& entry : engine.prefs().Entries()) {
        OJson item{{"key", entry.key}, {"type", PrefTypeName(entry.type)}};
        // Only the entry's member that fits its type is read, so the value appears as a JSON
        // integer, float or string.
        switch (entry.type) {
            case Prefs::Type::Int:
                item["value"] = entry.i;
                break;
            case Prefs::Type::Float:
                item["value"] = entry.f;
                break;
            case Prefs::Type::String:
                item["value"] = entry.s;
                break;
        }
        prefs.push_back(std::move(item));
    }
    out["prefs"] = std::move(prefs);

    OJson objects = OJson::array();
    engine.scene().ForEachObject([&](GameObject& object) {
        const Vector3 p = object.transform().position();
        // In a braced list, nlohmann makes an object when each element is a pair starting with a
        // string. The three numbers of the position are no such pairs and become an array.
        OJson item{{"path", object.Path()},
                   {"active", object.activeInHierarchy()},
                   {"activeSelf", object.activeSelf()},
                   {"layer", object.layer},
                   {"tag", object.tag},
                   {"position", {p.x, p.y, p.z}}};
        OJson components = OJson::array();
        for (const auto& component : object.Components()) {
            // The Transform is left out of the components; of its state only the position is
            // written, above.
            if (component.get() == &object.transform()) continue;
            OJson c{{"type", component->TypeName()}};
            if (auto* behaviour = component->AsBehaviour()) c["enabled"] = behaviour->enabled();
            // A component whose type is not registered is still listed, but without fields.
            if (const TypeInfo* type = TypeRegistry::Of(*component)) {
                const void* self = type->self(component.get());
                for (const auto& field : type->fields) c[field.name] = OJson(field.write(self));
            }
            components.push_back(std::move(c));
        }
        item["components"] = std::move(components);
        objects.push_back(std::move(item));
    });
    out["objects"] = std::move(objects);

    // Always there, empty when nothing vibrated, so a reader never has to guess.
    out["haptics"] = OJson(engine.Get<Haptics>().Describe());
    out["audio"] = OJson(engine.Get<Audio>().Describe());
    out["analytics"] = OJson(engine.Get<Analytics>().Describe());

    // Taken last, so lines logged while the parts above were gathered are included.
    OJson log = OJson::array();
    for (const auto& line : Log::Lines())
        log.push_back({{"level", Log::LevelName(line.level)}, {"text", line.text}});
    out["log"] = std::move(log);
    return out;
}

std::string DumpStateText(Engine& engine, int indent) {
    // The `false` leaves non-ASCII characters as they are instead of escaping them. With the
    // default error handler, dump would throw on text that is not valid UTF-8.
    return DumpState(engine).dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace engine
