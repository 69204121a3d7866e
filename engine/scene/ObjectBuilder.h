#pragma once
#include <cstddef>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/scene/ReadContext.h"

namespace engine {

// Applies an object description from a scene or template file to an object: its name, activity,
// layer, tag, local placement, components and children. Components match the ones already there by
// type (the k-th of a type in the file patches the k-th on the object) and children by name in the
// same way; anything unmatched is added. So the same code builds a fresh object and patches a clone
// of a template with the overrides of an extending template or a template instance.
//
//   {"name": "Slot", "active": true, "layer": "Ragdoll", "tag": "Player",
//    "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//    "components": [{"type": "Camera", "enabled": true, "<field>": <value>}],
//    "children": [{...}, {"template": "Worker", "name": "W1"}]}
void ApplyObject(GameObject& target, const Json& desc, const std::string& pointer, ReadContext& ctx);

// How deep objects may nest (a root object is level 1). Everything that walks an object tree may
// recurse, so the loader refuses deeper files and template instances rather than let a walk overflow
// the stack.
constexpr int kMaxObjectDepth = 256;

// How many objects a scene may hold once its file is loaded, its templates and their instances
// included (Main holds about a thousand): templates inside templates multiply, so a small file could
// otherwise ask for millions.
constexpr std::size_t kMaxSceneObjects = 20000;
// How many components an object may have besides its transform.
constexpr std::size_t kMaxComponents = 64;

// Refuses (at `pointer`) what would make the scene hold more than kMaxSceneObjects objects, before
// `adding` more are made.
void MakeRoom(std::size_t adding, const std::string& pointer, ReadContext& ctx);

// Builds a child from a description: a clone of {"template": name} patched with the rest, or a
// fresh object. Under `parent`, or at the scene's root (or the template space) when it is null.
// Refused when the result would nest deeper than kMaxObjectDepth.
GameObject& BuildObject(const Json& desc, Transform* parent, bool asTemplate, const std::string& pointer,
                        ReadContext& ctx);

}  // namespace engine
