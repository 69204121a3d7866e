#include "engine/physics/world/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <cstddef>

#include "engine/core/Compat.h"

namespace engine::physics_detail {

namespace {

// Before each block: its size and alignment, which the pool needs back and Bullet's free does not give.
struct Header {
    std::size_t size;
    std::size_t alignment;
};
constexpr std::size_t kHeaderRoom = 16;
static_assert(sizeof(Header) <= kHeaderRoom);

compat::synchronized_pool_resource& Pool() {
    // Never destroyed: Bullet objects in statics may be freed after it would be.
    static auto* pool = new compat::synchronized_pool_resource();
    return *pool;
}

std::size_t RoomFor(std::size_t alignment) {
    return std::max(kHeaderRoom, alignment);
}

void* Allocate(std::size_t size, int alignment) {
    const std::size_t align = std::max<std::size_t>(alignof(Header), static_cast<std::size_t>(alignment));
    const std::size_t room = RoomFor(align);
    auto* base = static_cast<std::byte*>(Pool().allocate(room + size, align));
    std::byte* block = base + room;
    *reinterpret_cast<Header*>(block - sizeof(Header)) = {size, align};
    return block;
}

void Free(void* memory) {
    if (!memory) return;
    auto* block = static_cast<std::byte*>(memory);
    const Header header = *reinterpret_cast<const Header*>(block - sizeof(Header));
    const std::size_t room = RoomFor(header.alignment);
    Pool().deallocate(block - room, room + header.size, header.alignment);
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
