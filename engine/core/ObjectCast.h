#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace engine {

namespace detail {
// For one target type: which dynamic types convert to it, learnt from dynamic_cast. Per thread,
// so engines on different threads never share one.
template <class T>
struct CastTable {
    static constexpr std::size_t kSlots = 128;  // a power of two, above the number of component types
    const std::type_info* types[kSlots] = {};
    bool converts[kSlots] = {};
};
template <class T>
inline thread_local CastTable<T> castTable;
}  // namespace detail

// dynamic_cast<T*> for scene objects and components, for lookups that run every frame: whether a
// dynamic type converts to T never changes, so the hierarchy walk (with its type name compares) is
// done once per type pair and a table probe answers from then on. Casts to a type beside From
// (an interface a component also implements) stay plain dynamic_casts.
template <class T, class From>
T* ObjectCast(From* from) {
    static_assert(std::is_polymorphic_v<From>);
    if constexpr (std::is_base_of_v<T, From>) {
        return from;
    } else if constexpr (!std::is_base_of_v<From, T>) {
        return dynamic_cast<T*>(from);
    } else {
        if (!from) return nullptr;
        using Table = detail::CastTable<std::remove_cv_t<T>>;
        Table& table = detail::castTable<std::remove_cv_t<T>>;
        const std::type_info* type = &typeid(*from);
        // type_info objects sit side by side in memory: their addresses over 16 spread well.
        std::size_t slot = (reinterpret_cast<std::uintptr_t>(type) >> 4) & (Table::kSlots - 1);
        for (std::size_t probe = 0; probe < Table::kSlots; ++probe, slot = (slot + 1) & (Table::kSlots - 1)) {
            if (table.types[slot] == type) return table.converts[slot] ? static_cast<T*>(from) : nullptr;
            if (!table.types[slot]) {
                T* cast = dynamic_cast<T*>(from);
                table.types[slot] = type;
                table.converts[slot] = cast != nullptr;
                return cast;
            }
        }
        return dynamic_cast<T*>(from);
    }
}

}  // namespace engine
