#!/usr/bin/env bash
# Links a small program against build-web/deps/prefix with emscripten and runs it under node:
# a falling box comes to rest on the ground, SQLite works in memory and keeps a WAL journal,
# SDL and its mixer start. Prints the box's height; exits non-zero on the first thing that fails.
set -euo pipefail
prefix="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build-web/deps/prefix"
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

cat >"$tmp/check.cpp" <<'EOF'
#include <SDL.h>
#include <SDL_mixer.h>
#include <btBulletDynamicsCommon.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

// Thrown, so exceptions are known to work in what links these libraries.
static void Expect(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error(what);
}

static float RestingBoxHeight(float halfSize) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -10, 0));
    btStaticPlaneShape groundShape(btVector3(0, 1, 0), 0);
    btRigidBody ground(0, nullptr, &groundShape);
    btBoxShape boxShape(btVector3(halfSize, halfSize, halfSize));
    btVector3 inertia;
    boxShape.calculateLocalInertia(1, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &boxShape, inertia);
    info.m_startWorldTransform.setOrigin(btVector3(0, 2, 0));
    btRigidBody box(info);
    world.addRigidBody(&ground);
    world.addRigidBody(&box);
    for (int i = 0; i < 100; ++i) world.stepSimulation(1.0f / 60, 1, 1.0f / 60);
    world.removeRigidBody(&box);
    world.removeRigidBody(&ground);
    return box.getCenterOfMassPosition().y();
}

static std::string One(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    Expect(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK, sqlite3_errmsg(db));
    Expect(sqlite3_step(stmt) == SQLITE_ROW, sql);
    std::string text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    return text;
}

int main() try {
    const float half = 0.5f;
    float y = RestingBoxHeight(half);
    std::printf("box height after 100 steps: %.9g\n", y);
    Expect(std::fabs(y - half) < 0.05f, "the box is not resting on the ground");

    sqlite3* db = nullptr;
    Expect(sqlite3_open(":memory:", &db) == SQLITE_OK, "sqlite3_open :memory:");
    Expect(sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES (2), (3);", nullptr, nullptr,
                        nullptr) == SQLITE_OK, sqlite3_errmsg(db));
    Expect(One(db, "SELECT sum(x) FROM t") == "5", "sum over an in-memory table");
    sqlite3_close(db);
    Expect(sqlite3_open("/tmp/check.db", &db) == SQLITE_OK, "sqlite3_open /tmp/check.db");
    Expect(One(db, "PRAGMA journal_mode=WAL") == "wal", "no WAL journal");
    sqlite3_close(db);

    Expect(SDL_Init(0) == 0, SDL_GetError());
    const SDL_version* mix = Mix_Linked_Version();
    Expect(mix->major == SDL_MIXER_MAJOR_VERSION && mix->minor == SDL_MIXER_MINOR_VERSION,
           "SDL_mixer's headers and library differ");
    SDL_version sdl;
    SDL_GetVersion(&sdl);
    std::printf("sqlite %s, SDL %d.%d.%d, SDL_mixer %d.%d.%d\n", sqlite3_libversion(), sdl.major,
                sdl.minor, sdl.patch, mix->major, mix->minor, mix->patch);
    SDL_Quit();
    return 0;
} catch (const std::exception& e) {
    std::fprintf(stderr, "check failed: %s\n", e.what());
    return 1;
}
EOF

em++ -O2 -fwasm-exceptions -I"$prefix/include" -I"$prefix/include/SDL2" -I"$prefix/include/bullet" \
  "$tmp/check.cpp" "$prefix"/lib/*.a -o "$tmp/check.js"
node --no-experimental-fetch "$tmp/check.js"
