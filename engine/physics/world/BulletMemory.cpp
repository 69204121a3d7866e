#include "engine/physics/world/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/core/Compat.h"

namespace engine::physics_detail {

namespace {

// Before each block: where its piece of the pool starts and how long it is, which the pool needs
// back and Bullet's free does not give.
struct Header {
    std::byte* base;
    std::size_t bytes;
};

compat::synchronized_pool_resource& Pool() {
    // Never destroyed: Bullet objects in statics may be freed after it would be.
    static auto* pool = new compat::synchronized_pool_resource();
    return *pool;
}

// The block is aligned here, in a piece long enough wherever the piece lands: a pool may keep less
// than the alignment asked of it (libstdc++'s 24-byte blocks are 8-aligned whatever the request).
// Bullet's alignments are powers of two.
void* Allocate(std::size_t size, int alignment) {
    const std::size_t align = std::max<std::size_t>(alignof(Header), static_cast<std::size_t>(alignment));
    const std::size_t bytes = sizeof(Header) + align - 1 + size;
    auto* base = static_cast<std::byte*>(Pool().allocate(bytes, alignof(Header)));
    const auto first = reinterpret_cast<std::uintptr_t>(base) + sizeof(Header);
    const std::size_t offset = ((first + align - 1) & ~(align - 1)) - reinterpret_cast<std::uintptr_t>(base);
    std::byte* block = base + offset;
    *reinterpret_cast<Header*>(block - sizeof(Header)) = {base, bytes};
    return block;
}

void Free(void* memory) {
    if (!memory) return;
    const Header header = *reinterpret_cast<const Header*>(static_cast<std::byte*>(memory) - sizeof(Header));
    Pool().deallocate(header.base, header.bytes, alignof(Header));
}

}  // namespace

void UseBulletPools() {
    static const bool installed = [] {
        btAlignedAllocSetCustomAligned(&Allocate, &Free);
        return true;
    }();
    (void)installed;
}

}  // namespace engine::physics_detail
