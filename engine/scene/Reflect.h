#pragma once
// What a header needs to declare `template <class S> static void Reflect(engine::TypeBuilder<S>& t)`;
// the source file that registers the type includes engine/scene/TypeRegistry.h.

namespace engine {
template <class S>
class TypeBuilder;
}  // namespace engine
