#pragma once
// What the web build's standard library (libc++ 13) lacks, filled in here and only here; with a complete
// library these are the standard's own. Each is chosen by the library's feature-test macro.
#include <charconv>
#include <version>

#if __cpp_lib_coroutine >= 201902L
#include <coroutine>
#else
#include <experimental/coroutine>
// Clang warns at every coroutine that this header goes away in LLVM 15; it is all this library has.
#ifdef __clang__
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
#endif
#endif

#if __cpp_lib_bit_cast >= 201806L
#include <bit>
#else
#include <type_traits>
#endif

#if __cpp_lib_memory_resource >= 201603L
#include <memory_resource>
#else
#include <cstddef>
#include <new>
#endif

#if !(__cpp_lib_to_chars >= 201611L)
#include "engine/core/FloatChars.h"
#endif

namespace compat {

#if __cpp_lib_coroutine >= 201902L
using std::coroutine_handle;
using std::suspend_always;
#else
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
#endif

#if __cpp_lib_bit_cast >= 201806L
using std::bit_cast;
#else
template <class To, class From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
#endif

#if __cpp_lib_memory_resource >= 201603L
using std::pmr::synchronized_pool_resource;
#else
// No pools here: the blocks come straight from the heap.
class synchronized_pool_resource {
  public:
    void* allocate(std::size_t bytes, std::size_t alignment = alignof(std::max_align_t)) {
        return ::operator new(bytes, std::align_val_t(alignment));
    }
    void deallocate(void* block, std::size_t bytes, std::size_t alignment = alignof(std::max_align_t)) {
        ::operator delete(block, bytes, std::align_val_t(alignment));
    }
};
#endif

// The integer forms always come from the library; the floating-point ones from FloatChars.h where the
// library has none. Saves hold numbers in this text, so it is the same on every platform.
using std::from_chars;
using std::to_chars;
#if !(__cpp_lib_to_chars >= 201611L)
inline std::to_chars_result to_chars(char* first, char* last, double value) {
    return engine::FloatToChars(first, last, value);
}
inline std::to_chars_result to_chars(char* first, char* last, float value) {
    return engine::FloatToChars(first, last, value);
}
inline std::to_chars_result to_chars(char* first, char* last, double value, std::chars_format format,
                                     int precision) {
    return engine::FloatToChars(first, last, value, format, precision);
}
inline std::to_chars_result to_chars(char* first, char* last, float value, std::chars_format format,
                                     int precision) {
    return engine::FloatToChars(first, last, value, format, precision);
}
inline std::from_chars_result from_chars(const char* first, const char* last, double& value) {
    return engine::FloatFromChars(first, last, value);
}
inline std::from_chars_result from_chars(const char* first, const char* last, float& value) {
    return engine::FloatFromChars(first, last, value);
}
#endif

}  // namespace compat
