#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Component.h"
#include "engine/scene/ReadContext.h"
#include "engine/scene/TypeRegistry.h"

namespace game::test {

// Sets a component's field by its reflected name, the way a scene file does; for the fields only
// the scene sets. `value` is the field's JSON, such as {"ref": "Player"}.
inline void SetSceneField(engine::Component& component, const std::string& field, const engine::Json& value) {
    const engine::TypeInfo* info = engine::TypeRegistry::Of(component);
    ASSERT_NE(info, nullptr);
    const engine::FieldInfo* found = info->FindField(field);
    ASSERT_NE(found, nullptr) << "no field " << field;
    engine::ReadContext ctx(component.scene(), "test", nullptr);
    found->read(info->self(&component), value, "/" + field, ctx);
    ctx.ResolveAll();
}

inline engine::Json RefTo(const std::string& path) {
    return engine::Json{{"ref", path}};
}

}  // namespace game::test
