#pragma once
// Counts every heap allocation of the process, so a benchmark can report what an iteration costs.
// Include it in exactly one file of a benchmark program: it replaces malloc and its relatives (and
// the global operators new and delete, on top of them), so allocations of C libraries (SQLite,
// Bullet) count as well as C++ ones. Counts are kept per thread too, so the main thread's own
// allocations can be told from a writer thread's.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);
}

namespace bench {
inline std::atomic<long long> g_allocations{0};
inline thread_local long long t_allocations = 0;
// Allocations made so far by the whole process.
inline long long Allocations() {
    return g_allocations.load(std::memory_order_relaxed);
}
// Allocations made so far by the calling thread.
inline long long ThreadAllocations() {
    return t_allocations;
}
inline void Count() noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    ++t_allocations;
}
}  // namespace bench

extern "C" {
void* malloc(std::size_t size) {
    bench::Count();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    bench::Count();
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
    bench::Count();
    return __libc_realloc(p, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
    bench::Count();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    bench::Count();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    bench::Count();
    *out = __libc_memalign(alignment, size);
    return *out ? 0 : 12;  // ENOMEM
}
void free(void* p) {
    __libc_free(p);
}
}

void* operator new(std::size_t size) {
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size ? size : 1);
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
