/*
 * Turns JSON descriptions into objects. BuildObject checks depth and object count, makes a fresh
 * object or a clone of a template, and hands it to ApplyObject, which sets the members and goes
 * back to BuildObject for children it cannot match. Bad input leaves through ctx.Fail, which
 * throws a SceneError carrying the JSON pointer built up on the way down. Component checks are
 * only queued here, so the owner of the ReadContext has to call ResolveAll once the objects exist.
 */
#include "engine/scene/ObjectBuilder.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

namespace {

bool IsComment(const std::string& key) {
    return key.starts_with("//");
}

// `seenOfType` belongs to one components array and counts the entries read so far for each type
// name, so entries must be applied in file order.
void ApplyComponent(GameObject& target, const Json& desc, const std::string& pointer, ReadContext& ctx,
                    std::map<std::string, int>& seenOfType) {
    if (!desc.is_object()) ctx.Fail(pointer, "expected a component object, found " + codec::TypeOf(desc));
    // The contains test has to come first: operator[] on a const Json must not be given a missing
    // key.
    if (!desc.contains("type") || !desc["type"].is_string())
        ctx.Fail(pointer, "a component needs a \"type\" string");
    const std::string typeName = desc["type"].get<std::string>();
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type) ctx.Fail(pointer + "/type", "unknown component type " + Quote(typeName));

    // The k-th component of this type in the file patches the k-th one already on the object.
    const int wanted = seenOfType[typeName]++;
    Component* component = nullptr;
    int found = 0;
    for (const auto& existing : target.Components()) {
        const Component& candidate = *existing;
        // Compares the exact dynamic type, so a derived class does not match its base. `found`
        // advances only on a type match: for the second entry of a type `wanted` is 1, the first
        // match compares 0 and is passed over, the second compares 1 and is taken.
        if (std::type_index(typeid(candidate)) == type->type && found++ == wanted) {
            component = existing.get();
            break;
        }
    }
    if (!component) {
        // Reached only when no Transform is left to match, as with a second Transform entry in the
        // same array.
        if (typeName == "Transform")
            ctx.Fail(pointer + "/type", "an object has one Transform; use position, rotation, scale");
        if (!type->create)
            ctx.Fail(pointer + "/type",
                     "component type " + Quote(typeName) + " cannot be created from a file");
        // Components() counts the Transform too, hence > and not >=. With 63 others the size is 64
        // and one more is allowed; with 64 others it is 65 and the entry is refused.
        if (target.Components().size() > kMaxComponents)
            ctx.Fail(pointer, "an object has at most " + std::to_string(kMaxComponents) +
                                  " components besides its Transform");
        component = &target.AddComponent(type->create());
    }
    void* self = type->self(component);
    for (auto it = desc.begin(); it != desc.end(); ++it) {
        const std::string& key = it.key();
        if (key == "type" || IsComment(key)) continue;
        const std::string at = pointer + PointerStep(key);
        if (key == "enabled") {
            auto* behaviour = component->AsBehaviour();
            if (!behaviour) ctx.Fail(at, typeName + " has no enabled switch");
            // Read into a local first, because the switch is changed through SetEnabled and not
            // written directly like the fields below.
            bool on = true;
            FieldCodec<bool>::Read(on, it.value(), at, ctx);
            behaviour->SetEnabled(on);
            continue;
        }
        const FieldInfo* field = type->FindField(key);
        if (!field) ctx.Fail(at, "unknown field " + Quote(key) + " of " + typeName);
        field->read(self, it.value(), at, ctx);
    }
    // Rules over the whole component may look at what its references point to: they wait for them.
    for (const auto& check : type->checks) ctx.Defer(pointer, [&check, self] { return check(self); });
}

void ApplyLayer(GameObject& target, const Json& value, const std::string& pointer, ReadContext& ctx) {
    if (value.is_number_integer()) {
        const int layer = value.get<int>();
        if (layer < 0 || layer >= Layers::kCount)
            ctx.Fail(pointer, "layer " + std::to_string(layer) + " is outside 0..31");
        target.layer = layer;
        return;
    }
    if (!value.is_string())
        ctx.Fail(pointer, "expected a layer number or name, found " + codec::TypeOf(value));
    // Scene layer names are already registered by now, since LoadScene handles "layers" before it
    // builds any object.
    const int layer = ctx.scene().layers().NameToLayer(value.get<std::string>());
    if (layer < 0) ctx.Fail(pointer, "unknown layer " + Quote(value.get<std::string>()));
    target.layer = layer;
}

// Levels from the root down to and including `t`; 0 for none.
int Depth(const Transform* t) {
    int depth = 0;
    for (; t; t = t->parent()) ++depth;
    return depth;
}

// Levels of the tree under and including `root`, walked without recursion.
int Height(const GameObject& root) {
    int height = 0;
    // Pairs each transform still to visit with its level. The root is level 1, so a lone object
    // has height 1 and a root with a grandchild has height 3.
    std::vector<std::pair<const Transform*, int>> open{{&root.transform(), 1}};
    while (!open.empty()) {
        const auto [t, level] = open.back();
        open.pop_back();
        height = std::max(height, level);
        for (const Transform* child : t->children()) open.emplace_back(child, level + 1);
    }
    return height;
}

[[noreturn]] void TooDeep(const std::string& pointer, ReadContext& ctx) {
    ctx.Fail(pointer, "objects nest more than " + std::to_string(kMaxObjectDepth) + " levels deep here");
}

}  // namespace

void MakeRoom(std::size_t adding, const std::string& pointer, ReadContext& ctx) {
    const std::size_t held = ctx.scene().objectCount();
    // Written as a subtraction so that held + adding cannot overflow; the first test keeps the
    // subtraction from going below zero. With 19,990 held, adding 10 passes and adding 11 is
    // refused.
    if (adding > kMaxSceneObjects || held > kMaxSceneObjects - adding)
        ctx.Fail(pointer, "the scene would hold more than " + Grouped(kMaxSceneObjects) +
                              " objects (its templates and their instances included)");
}

void ApplyObject(GameObject& target, const Json& desc, const std::string& pointer, ReadContext& ctx) {
    if (!desc.is_object()) ctx.Fail(pointer, "expected an object description, found " + codec::TypeOf(desc));
    // Json keeps its members sorted by key, so they are applied alphabetically whatever the file's
    // order: "children" before "components", and both before "name". Code added here must not
    // count on file order.
    for (auto it = desc.begin(); it != desc.end(); ++it) {
        const std::string& key = it.key();
        const Json& value = it.value();
        const std::string at = pointer + PointerStep(key);
        // BuildObject and TemplateLibrary::Get act on these two before they call this function.
        if (IsComment(key) || key == "template" || key == "extends") continue;
        if (key == "name") {
            std::string name;
            FieldCodec<std::string>::Read(name, value, at, ctx);
            target.SetName(std::move(name));
        } else if (key == "active") {
            bool active = true;
            FieldCodec<bool>::Read(active, value, at, ctx);
            target.SetActive(active);
        } else if (key == "layer") {
            ApplyLayer(target, value, at, ctx);
        } else if (key == "tag") {
            FieldCodec<std::string>::Read(target.tag, value, at, ctx);
        } else if (key == "position") {
            Vector3 p;
            FieldCodec<Vector3>::Read(p, value, at, ctx);
            target.transform().SetLocalPosition(p);
        } else if (key == "rotation") {
            Quaternion q;
            FieldCodec<Quaternion>::Read(q, value, at, ctx);
            target.transform().SetLocalRotation(q);
        } else if (key == "scale") {
            Vector3 s;
            FieldCodec<Vector3>::Read(s, value, at, ctx);
            target.transform().SetLocalScale(s);
        } else if (key == "components") {
            if (!value.is_array())
                ctx.Fail(at, "expected an array of components, found " + codec::TypeOf(value));
            // A fresh count for each array, so matching starts again at the first component of
            // each type.
            std::map<std::string, int> seen;
            for (size_t i = 0; i < value.size(); ++i)
                ApplyComponent(target, value[i], at + "/" + std::to_string(i), ctx, seen);
        } else if (key == "children") {
            if (!value.is_array())
                ctx.Fail(at, "expected an array of children, found " + codec::TypeOf(value));
            std::map<std::string, int> seen;
            for (size_t i = 0; i < value.size(); ++i) {
                const Json& child = value[i];
                const std::string childAt = at + "/" + std::to_string(i);
                if (!child.is_object())
                    ctx.Fail(childAt, "expected an object description, found " + codec::TypeOf(child));
                // A named child that is already there (from a template) is patched, not added.
                Transform* existing = nullptr;
                // An entry with "template" always adds a new instance, even if a child of that
                // name exists.
                if (child.contains("name") && child["name"].is_string() && !child.contains("template")) {
                    const std::string name = child["name"].get<std::string>();
                    const int wanted = seen[name]++;
                    int found = 0;
                    // Children added by earlier entries are in this list too, which is why the
                    // count matters. Two "Slot" entries on an object with no children: the first
                    // finds nothing and is added; the second wants index 1, sees only index 0 and
                    // is added as well, instead of patching the first.
                    for (Transform* c : target.transform().children())
                        if (c->gameObject().name == name && found++ == wanted) {
                            existing = c;
                            break;
                        }
                }
                if (existing)
                    ApplyObject(existing->gameObject(), child, childAt, ctx);
                else
                    BuildObject(child, &target.transform(), target.IsTemplate(), childAt, ctx);
            }
        } else {
            ctx.Fail(at, "unknown member " + Quote(key) + " of an object description");
        }
    }
}

// Both limits are checked before anything is created in the scene for this description. The rest
// of the description is applied last, so its values override those of the template or the fresh
// object.
GameObject& BuildObject(const Json& desc, Transform* parent, bool asTemplate, const std::string& pointer,
                        ReadContext& ctx) {
    if (!desc.is_object()) ctx.Fail(pointer, "expected an object description, found " + codec::TypeOf(desc));
    if (desc.contains("template")) {
        const Json& name = desc["template"];
        if (!name.is_string()) ctx.Fail(pointer + "/template", "expected a template name");
        if (!ctx.templates()) ctx.Fail(pointer + "/template", "no templates are available here");
        GameObject* original = nullptr;
        try {
            // The first use of a name loads the template's file, which adds the template's own
            // objects to the scene. MakeRoom below therefore counts them as held, and the clone
            // comes on top.
            original = &ctx.templates()->Get(name.get<std::string>());
        } catch (const SceneError& e) {
            // Fails again at the place that asked for the template, so the message names both this
            // file and the error inside the template.
            ctx.Fail(pointer + "/template", "template " + Quote(name.get<std::string>()) + ": " + e.what());
        }
        // The clone's root sits one level below `parent`, so the depths simply add up: under a
        // parent at level 250, a template of height 6 reaches 256 and fits, while height 7 is
        // refused.
        if (Depth(parent) + Height(*original) > kMaxObjectDepth) TooDeep(pointer, ctx);
        MakeRoom(CloneSize(*original), pointer, ctx);
        GameObject& copy = asTemplate ? CloneTemplate(*original, parent) : Instantiate(*original, parent);
        // Relative references in the overrides are relative to this instance.
        GameObject* outerScope = ctx.scopeRoot;
        ctx.scopeRoot = &copy;
        ApplyObject(copy, desc, pointer, ctx);
        // Put back so that siblings read after this instance resolve relative references against
        // the enclosing root again.
        ctx.scopeRoot = outerScope;
        return copy;
    }
    if (Depth(parent) + 1 > kMaxObjectDepth) TooDeep(pointer, ctx);
    MakeRoom(1, pointer, ctx);
    Scene& scene = ctx.scene();
    // The name "GameObject" stays only if the description gives none.
    GameObject& object =
        asTemplate ? scene.CreateTemplate("GameObject", parent) : scene.CreateObject("GameObject", parent);
    ApplyObject(object, desc, pointer, ctx);
    return object;
}

}  // namespace engine
