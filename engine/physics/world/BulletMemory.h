#pragma once

namespace engine::physics_detail {

// From the first call on, Bullet takes its memory from pools of reused blocks: bodies, broadphase
// proxies and tree nodes come and go whenever weapons switch on and off, and a steady frame must not
// reach the heap. Call it before anything of Bullet's is allocated (the first world does).
void UseBulletPools();

// As a world's first member: the pools are in use before its Bullet parts are made.
struct BulletPools {
    BulletPools() { UseBulletPools(); }
};

}  // namespace engine::physics_detail
