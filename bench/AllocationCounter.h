#pragma once
// Counts every heap allocation of the process, so a benchmark can report what an iteration costs.
// Include it in exactly one file of a benchmark program: it replaces the global operators new and
// delete (malloc and free underneath; the count is all they add).
#include <atomic>
#include <cstdlib>
#include <new>

namespace bench {
inline std::atomic<long long> g_allocations{0};
// Allocations made so far by the whole process.
inline long long Allocations() {
    return g_allocations.load(std::memory_order_relaxed);
}
inline void* Counted(std::size_t size) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
}  // namespace bench

void* operator new(std::size_t size) {
    if (void* p = bench::Counted(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = bench::Counted(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return bench::Counted(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return bench::Counted(size);
}
// GCC pairs operator delete with operator new and takes the free() inside for a mismatch; here the
// pair is malloc and free on both sides.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop
