// Whole frames of the full arena against their baselines, side by side in one run:
// - the game's frame (store in memory) against a bare-Bullet world built from the same character
//   and weapon count, stepped the same way (0.02 s fixed steps inside 1/60 s frames);
// - a paid hit on the real store against the same hit on a naive store that commits every write
//   (same file settings);
// - 36,000 frames with the store on disk against the same frames with the store in memory: worst,
//   p99 and p99.9 frame times.
// Allocations are counted on the main thread (malloc included) per frame and per hit.
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/FullArena.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "game/arena/HitEffects.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr float kStep = 0.02f;
constexpr int kWeapons = 9;
// Untimed, after every kHitsPerRound hits: a second of frames, so the hits' texts finish their
// fade and go back to the pool as they do in play.
constexpr int kHitsPerRound = 64;
constexpr int kFramesBetweenRounds = 61;

// A fresh data folder, removed afterwards.
struct TempDir {
    // The process id keeps two benchmark processes apart. The folder is emptied first, because an
    // earlier process with the same id may have left one behind.
    explicit TempDir(const std::string& name)
        : path(fs::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    fs::path path;
};

// ---- the bare-Bullet baseline -------------------------------------------------------------------

btVector3 Bt(const engine::Vector3& v) {
    return {v.x, v.y, v.z};
}
btQuaternion Bt(const engine::Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}

// The joint frame of a configurable joint: x along the axis, y along the secondary axis.
btQuaternion JointAxes(engine::Vector3 axis, engine::Vector3 secondary) {
    // Takes out of the secondary axis the part that lies along the main one, so the three columns
    // form a right-handed, perpendicular set. For axis (1,0,0) and secondary (1,1,0) the dot
    // product is 1, which leaves y = (0,1,0) and z = (0,0,1). The two must not be parallel, or no
    // length is left to normalize.
    axis = glm::normalize(axis);
    engine::Vector3 y = glm::normalize(secondary - axis * glm::dot(axis, secondary));
    return Bt(glm::normalize(glm::quat_cast(glm::mat3(axis, y, glm::cross(axis, y)))));
}

// The character's 14 boxes and 15 joints as the scene holds them, 9 kinematic weapon boxes swept
// through it every step and one box thrown at it every second: Bullet alone, nothing of ours.
class BareWorld {
  public:
    // Copies sizes, poses, masses and limits out of the started scene and keeps no pointer into
    // it, so the engine may be destroyed afterwards. The map from engine bodies to Bullet bodies
    // lives only as long as this constructor, to link the joints.
    explicit BareWorld(engine::Engine& engine) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        world_.getSolverInfo().m_numIterations = 10;
        std::map<const engine::Rigidbody*, btRigidBody*> parts;
        std::vector<const engine::ConfigurableJoint*> joints;
        std::vector<btVector3> weaponSizes;
        engine::GameObject* character = engine.scene().Find("Character");
        engine.scene().ForEachObject([&](engine::GameObject& o) {
            if (!o.activeInHierarchy()) return;
            auto* rb = o.GetComponent<engine::Rigidbody>();
            auto* box = o.GetComponent<engine::BoxCollider>();
            const bool inCharacter = o.transform().IsChildOf(character->transform());
            // Joints are only gathered during the walk. The body a joint connects to may come
            // later in it, so they are built once every box is in the map.
            if (auto* joint = o.GetComponent<engine::ConfigurableJoint>(); joint && inCharacter)
                joints.push_back(joint);
            if (!rb || !box) return;
            const engine::Transform& t = o.transform();
            // Bullet takes half extents, and abs keeps them positive under a mirrored scale: a
            // size of 1 at scale -0.3 gives 0.15.
            const btVector3 half = Bt(glm::abs(box->size * t.lossyScale()) * 0.5f);
            if (inCharacter && !rb->isKinematic) {
                // A Bullet body turns about its own origin, so the pose is placed at the box's
                // centre rather than at the object's pivot.
                const btTransform pose(Bt(t.rotation()), Bt(t.TransformPoint(box->center)));
                parts[rb] = AddBox(half, pose, rb->mass, false);
            } else if (rb->isKinematic && o.Path().starts_with("Slots/")) {
                // Only the size is kept, since Step gives the weapons their own path.
                weaponSizes.push_back(half);
            }
        });
        for (const auto* joint : joints) AddJoint(*joint, parts);
        // Sizes are handed out in turn and repeat when fewer than nine were found: with four
        // sizes, weapon 4 gets size 0 again. With none found there are no weapons, and the modulo
        // by zero is never reached.
        for (int i = 0; weaponSizes.size() > 0 && i < kWeapons; ++i) {
            btRigidBody* weapon = AddBox(weaponSizes[static_cast<size_t>(i) % weaponSizes.size()],
                                         btTransform::getIdentity(), 0, true);
            // Contacts with a weapon are still found, and so still cost time, but they push
            // nothing.
            weapon->setCollisionFlags(weapon->getCollisionFlags() |
                                      btCollisionObject::CF_NO_CONTACT_RESPONSE);
            weapons_.push_back(weapon);
        }
        // The identity pose is never simulated: step 0 throws the box before it advances the
        // world.
        thrown_ = AddBox(btVector3(0.075f, 0.075f, 0.2f), btTransform::getIdentity(), 1, false);
        // A snapshot of the starting position. Weapons circle this point and throws aim at it,
        // wherever the ragdoll has moved since.
        hips_ = character->transform().Find("Hips")->position();
        bodies = static_cast<int>(parts.size());
        constraints = static_cast<int>(joints_.size());
    }
    // The world holds raw pointers to these, and its members are destroyed in reverse order,
    // joints and bodies before the world. They are taken out first, constraints before the bodies
    // they join, so the world's own destructor meets no dead object.
    ~BareWorld() {
        for (auto& j : joints_) world_.removeConstraint(j.get());
        for (auto& b : bodies_) world_.removeRigidBody(b.get());
    }

    void Frame(float dt) {
        accumulator_ += dt;
        // Frame time is saved up and spent in whole steps. A first frame of 1/60 s is less than
        // 0.02 s and takes no step; six frames make 0.1 s and five steps. The small margin keeps
        // rounding from putting off a step that is due.
        while (accumulator_ + 1e-7 >= kStep) {
            accumulator_ -= kStep;
            Step();
        }
    }

    int bodies = 0, constraints = 0;
    int weapons() const { return static_cast<int>(weapons_.size()); }

  private:
    // Bullet does not own shapes or bodies, so both are stored here and the returned pointer is
    // only borrowed. Kinematic boxes get mass 0 and no inertia, as they are moved by hand.
    btRigidBody* AddBox(const btVector3& half, const btTransform& pose, float mass, bool kinematic) {
        shapes_.push_back(std::make_unique<btBoxShape>(half));
        btBoxShape* shape = shapes_.back().get();
        btVector3 inertia(0, 0, 0);
        if (!kinematic) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0 : mass, nullptr, shape, inertia);
        info.m_friction = 0.6f;
        bodies_.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody* body = bodies_.back().get();
        // There is no motion state to supply a pose, so it is set directly.
        body->setWorldTransform(pose);
        if (kinematic)
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // A body that fell asleep would drop out of the solver's work and make the baseline look
        // cheaper than a moving arena.
        body->setActivationState(DISABLE_DEACTIVATION);
        // Added after the flags are set, because the world chooses the collision group from them:
        // kinematic bodies are grouped with static ones and are not tested against each other.
        world_.addRigidBody(body);
        return body;
    }

    void AddJoint(const engine::ConfigurableJoint& joint,
                  std::map<const engine::Rigidbody*, btRigidBody*>& parts) {
        const engine::Transform& t = joint.transform();
        // The joint's frame in world space. Each body then stores it relative to its own pose, so
        // both copies coincide at the start and the joint begins without strain.
        const btTransform frame(Bt(t.rotation()) * JointAxes(joint.axis, joint.secondaryAxis),
                                Bt(t.TransformPoint(joint.anchor)));
        auto own = parts.find(joint.GetComponent<engine::Rigidbody>());
        auto connected = parts.find(joint.connectedBody.get());
        // A side without a box in the map is tied to Bullet's shared fixed body instead. That body
        // stands at the origin, so its frame is the world frame unchanged.
        btRigidBody& a = own != parts.end() ? *own->second : btTypedConstraint::getFixedBody();
        btRigidBody& b = connected != parts.end() ? *connected->second : btTypedConstraint::getFixedBody();
        const btTransform frameA = own != parts.end() ? a.getWorldTransform().inverse() * frame : frame;
        const btTransform frameB = connected != parts.end() ? b.getWorldTransform().inverse() * frame : frame;
        auto c = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, frameA, frameB, RO_XYZ);
        // Equal lower and upper limits lock an axis, so the anchors stay together and only
        // rotation is left.
        c->setLinearLowerLimit(btVector3(0, 0, 0));
        c->setLinearUpperLimit(btVector3(0, 0, 0));
        const float k = SIMD_PI / 180;
        // Limits arrive in degrees and Bullet takes radians. X has separate low and high ends,
        // while y and z are symmetric: a y limit of 40 allows about -0.70 to 0.70.
        c->setAngularLowerLimit(
            btVector3(joint.lowAngularXLimit * k, -joint.angularYLimit * k, -joint.angularZLimit * k));
        c->setAngularUpperLimit(
            btVector3(joint.highAngularXLimit * k, joint.angularYLimit * k, joint.angularZLimit * k));
        // Axes 0 to 2 are linear and 3 to 5 angular. At a stop, 80% of the error is corrected per
        // step, with no added softness.
        for (int axis = 0; axis < 6; ++axis) {
            c->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, axis);
            c->setParam(BT_CONSTRAINT_STOP_CFM, 0.0f, axis);
        }
        // The true turns off collisions between the two linked bodies, which would otherwise fight
        // the joint wherever their boxes overlap.
        world_.addConstraint(c.get(), true);
        joints_.push_back(std::move(c));
    }

    void Step() {
        const float time = static_cast<float>(steps_) * kStep;
        // The angle grows by two radians a second, so a circle takes about 3.1 s, and each weapon
        // runs one radian ahead of the one before. Heights rise by 0.12 per weapon, from 0.4 below
        // the hips to 0.56 above them for the ninth.
        for (size_t i = 0; i < weapons_.size(); ++i) {
            const float phase = time * 2 + static_cast<float>(i);
            // Round the body, as the workers' weapons swing: mostly beside it, through it now and then.
            const btVector3 at(hips_.x + std::sin(phase) * 0.9f,
                               hips_.y - 0.4f + 0.12f * static_cast<float>(i),
                               hips_.z + std::cos(phase) * 0.9f);
            weapons_[i]->setWorldTransform(btTransform(btQuaternion(btVector3(0, 0, 1), phase), at));
        }
        // Fifty steps of 0.02 s make one second, and step 0 counts too. The same box is reused: it
        // is put back 3 units to the side, aimed at the hips at speed 12, and its old spin is
        // cleared.
        if (steps_ % 50 == 0) {
            const btVector3 from(hips_.x + 3, hips_.y + 0.3f, hips_.z);
            thrown_->setWorldTransform(btTransform(btQuaternion::getIdentity(), from));
            thrown_->setLinearVelocity((Bt(hips_) - from).normalized() * 12);
            thrown_->setAngularVelocity(btVector3(0, 0, 0));
        }
        // Zero substeps makes Bullet advance by exactly the time given. Its own splitting of time
        // would otherwise come on top of the accumulator in Frame.
        world_.stepSimulation(kStep, 0, kStep);
        ++steps_;
    }

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    // Declared after the four parts it points to, so it is built after them and destroyed before
    // them.
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
    std::vector<std::unique_ptr<btBoxShape>> shapes_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    std::vector<std::unique_ptr<btGeneric6DofSpring2Constraint>> joints_;
    std::vector<btRigidBody*> weapons_;
    btRigidBody* thrown_ = nullptr;
    engine::Vector3 hips_{0, 0, 0};
    double accumulator_ = 0;
    int steps_ = 0;
};

// ---- frames -------------------------------------------------------------------------------------

void BM_FullArenaFrame(benchmark::State& state) {
    auto engine = bench::StartFullArena();
    // Read after the warm-up, so the growth of pools and caches does not count. kAvgIterations
    // below divides the difference by the number of frames.
    const long long before = bench::ThreadAllocations();
    for (auto _ : state) engine->Frame(bench::kFrame);
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(bench::ThreadAllocations() - before), benchmark::Counter::kAvgIterations);
    if (bench::ErrorLines() > 0) state.SkipWithError("the game logged errors");
}
BENCHMARK(BM_FullArenaFrame)->Unit(benchmark::kMicrosecond)->Iterations(3600)->Repetitions(5);

void BM_BareBulletFrame(benchmark::State& state) {
    auto engine = bench::StartFullArena();
    BareWorld bare(*engine);
    // The engine served only as the source of the copy. It is gone before the timing starts, and
    // the bare world then warms up for as many frames as the game did.
    engine.reset();
    for (int i = 0; i < bench::kWarmUpFrames; ++i) bare.Frame(bench::kFrame);
    for (auto _ : state) bare.Frame(bench::kFrame);
    state.SetLabel(std::to_string(bare.bodies) + " boxes, " + std::to_string(bare.constraints) + " joints, " +
                   std::to_string(bare.weapons()) + " weapons, 1 thrown");
}
BENCHMARK(BM_BareBulletFrame)->Unit(benchmark::kMicrosecond)->Iterations(3600)->Repetitions(5);

// ---- a paid hit ---------------------------------------------------------------------------------

// The obvious store: every write its own transaction, with the real store's file settings.
class NaiveStore {
  public:
    explicit NaiveStore(const fs::path& file) {
        sqlite3_open(file.c_str(), &db_);
        sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db_,
                     "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
                     "value) WITHOUT ROWID",
                     nullptr, nullptr, nullptr);
        // Prepared once and reused, so a write pays for its commit and not for parsing. With no
        // BEGIN around it, SQLite commits after each step.
        sqlite3_prepare_v3(db_,
                           "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                           "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                           -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    }
    ~NaiveStore() {
        sqlite3_finalize(upsert_);
        sqlite3_close(db_);
    }
    bool SetFloat(const char* key, float value) {
        // SQLITE_STATIC lets SQLite read the caller's memory without a copy. That holds because
        // Step finishes with it before this method returns.
        sqlite3_bind_text(upsert_, 1, key, -1, SQLITE_STATIC);
        sqlite3_bind_int(upsert_, 2, 1);
        sqlite3_bind_double(upsert_, 3, value);
        return Step();
    }
    bool SetString(const char* key, const std::string& value) {
        sqlite3_bind_text(upsert_, 1, key, -1, SQLITE_STATIC);
        sqlite3_bind_int(upsert_, 2, 2);
        sqlite3_bind_text(upsert_, 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
        return Step();
    }

  private:
    bool Step() {
        const int rc = sqlite3_step(upsert_);
        // Ends the statement so that it can be bound and run again. The result is saved first,
        // since the reset returns a code of its own.
        sqlite3_reset(upsert_);
        return rc == SQLITE_DONE;
    }
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
};

engine::Vector3 HitPoint(engine::Engine& engine) {
    return engine.scene().Find("Character/Hips")->transform().position();
}

// The game's hit on its own store: the hit, then the frame's hand-over to the writer. Only that is
// timed; the writer is let finish as it would between two frames.
void BM_PaidHit(benchmark::State& state) {
    // Declared before the engine, so it is destroyed after it: the folder goes once the store in
    // it is closed.
    TempDir dir("frame-bench-store");
    auto engine = bench::StartFullArena(engine::Prefs::Open(dir.path));
    const engine::Vector3 at = HitPoint(*engine);
    // Untimed: the first bursts grow the money texts' pool and the tweens to a burst's size.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < kHitsPerRound; ++i) {
            game::PayHit(1.0f, at);
            engine->prefs().Submit();
            engine->prefs().Commit();
        }
        for (int i = 0; i < kFramesBetweenRounds; ++i) engine->Frame(bench::kFrame);
    }
    long long hits = 0, allocations = 0;
    // The store's own threads: whatever the process allocates that the main thread does not.
    const long long processBefore = bench::Allocations(), mainBefore = bench::ThreadAllocations();
    double handOver = 0;  // seconds spent handing frames to the writer, within the timed part
    for (auto _ : state) {
        const long long before = bench::ThreadAllocations();
        const auto start = Clock::now();
        game::PayHit(1.0f, at);
        const auto paid = Clock::now();
        engine->prefs().Submit();
        const auto end = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        handOver += std::chrono::duration<double>(end - paid).count();
        allocations += bench::ThreadAllocations() - before;
        // Outside the timed part: the clock stopped before it, and so did this hit's allocation
        // count.
        engine->prefs().Commit();
        if (++hits % kHitsPerRound == 0)
            for (int i = 0; i < kFramesBetweenRounds; ++i) engine->Frame(bench::kFrame);
    }
    state.counters["allocs/hit"] = static_cast<double>(allocations) / static_cast<double>(hits);
    const long long storeThreads =
        (bench::Allocations() - processBefore) - (bench::ThreadAllocations() - mainBefore);
    state.counters["writer_allocs/commit"] = static_cast<double>(storeThreads) / static_cast<double>(hits);
    // The hand-over wakes the writer thread: once a frame, however many hits the frame has.
    state.counters["handover_us"] = handOver * 1e6 / static_cast<double>(hits);
    if (bench::ErrorLines() > 0) state.SkipWithError("the game logged errors");
}
// Manual time makes the library use what SetIterationTime was given, so the commit and the frames
// between rounds stay out of the result.
BENCHMARK(BM_PaidHit)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(4000)->Repetitions(3);

// The same hit with its two balance writes committed one by one.
void BM_PaidHitNaiveStore(benchmark::State& state) {
    TempDir dir("frame-bench-naive");
    NaiveStore naive(dir.path / "prefs.db");
    auto engine = bench::StartFullArena();
    const engine::Vector3 at = HitPoint(*engine);
    long long hits = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        // The hit goes to the engine's store in memory first. The two values are then read back
        // and written to disk, so the time holds the hit itself plus two commits.
        game::PayHit(1.0f, at);
        engine::Prefs& prefs = engine->prefs();
        if (!naive.SetFloat("MainTotalMoney", prefs.GetFloat("MainTotalMoney", 0)) ||
            !naive.SetString("MainTotalMoneyExact", prefs.GetString("MainTotalMoneyExact", "")))
            state.SkipWithError("the naive store failed");
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (++hits % kHitsPerRound == 0)
            for (int i = 0; i < kFramesBetweenRounds; ++i) engine->Frame(bench::kFrame);
    }
}
BENCHMARK(BM_PaidHitNaiveStore)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(1000)
    ->Repetitions(3);

// ---- the worst frames ---------------------------------------------------------------------------

constexpr int kLongRunFrames = 36'000;

// One iteration is a whole run of 36,000 frames, so the figures of interest are the counters and
// not the library's own time. A single warm-up frame leaves the filling of pools and caches inside
// the measured run.
void LongRun(benchmark::State& state, bool onDisk) {
    TempDir dir("frame-bench-long");
    for (auto _ : state) {
        auto engine = bench::StartFullArena(onDisk ? engine::Prefs::Open(dir.path) : nullptr, 1);
        std::vector<double> ms;
        // Room for every frame up front, so that storing a time never reallocates in the middle of
        // the run.
        ms.reserve(kLongRunFrames);
        for (int i = 0; i < kLongRunFrames; ++i) {
            const auto start = Clock::now();
            engine->Frame(bench::kFrame);
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        ms.erase(ms.begin());  // the first frame starts the scene
        std::sort(ms.begin(), ms.end());
        // Picks a value by rank, rounding down. With 35,999 times, 0.999 gives index 35,962, which
        // leaves 36 slower frames above it.
        auto at = [&](double q) { return ms[static_cast<size_t>(q * static_cast<double>(ms.size() - 1))]; };
        state.counters["p99_ms"] = at(0.99);
        state.counters["p99.9_ms"] = at(0.999);
        state.counters["max_ms"] = ms.back();
        // Frames held up by the disk: each waited for the frame before it to be written.
        state.counters["waited"] = static_cast<double>(engine->prefs().FramesWaited());
        state.counters["over_4ms"] =
            static_cast<double>(std::count_if(ms.begin(), ms.end(), [](double t) { return t > 4; }));
        if (bench::ErrorLines() > 0) state.SkipWithError("the game logged errors");
    }
}
void BM_36000FramesStoreOnDisk(benchmark::State& state) {
    LongRun(state, true);
}
void BM_36000FramesStoreInMemory(benchmark::State& state) {
    LongRun(state, false);
}
BENCHMARK(BM_36000FramesStoreInMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_36000FramesStoreOnDisk)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- ratios -------------------------------------------------------------------------------------

// Prints the runs as usual, keeps the per-iteration times and counters, and prints the ratios last.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // Called as groups of runs finish. With repetitions the library also reports means and medians
    // as runs; those are passed over so that Median sees single repetitions only. Everything is
    // still handed on to the console.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            // The bare function name, without the iteration and repetition suffixes, so
            // PrintRatios can look it up by its plain name.
            const std::string& name = run.run_name.function_name;
            times_[name].push_back(run.GetAdjustedRealTime());
            // Assigned, not collected: a benchmark with repetitions leaves the counters of its
            // last one, while its times pile up for the median.
            for (const auto& [counter, value] : run.counters) counters_[name + ":" + counter] = value.value;
            // The adjusted time is in the benchmark's own unit, so the subtraction needs that unit
            // to be microseconds, as BM_PaidHit sets it. A hit of 12 with a hand-over of 5 is
            // stored as 7 under a second name.
            if (auto it = run.counters.find("handover_us"); it != run.counters.end())
                times_[name + " without the hand-over"].push_back(run.GetAdjustedRealTime() -
                                                                  it->second.value);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Call it after the runs are done. A benchmark left out by a filter gives NAN: its ratio is
    // then not printed, while the allocation lines show nan.
    void PrintRatios() {
        Ratio("full-arena frame / bare Bullet (median of runs)", Median("BM_FullArenaFrame"),
              Median("BM_BareBulletFrame"));
        Ratio("naive store hit / paid hit (median of runs)", Median("BM_PaidHitNaiveStore"),
              Median("BM_PaidHit"));
        Ratio("naive store hit / paid hit without the frame's hand-over", Median("BM_PaidHitNaiveStore"),
              Median("BM_PaidHit without the hand-over"));
        Ratio("p99.9 frame, store on disk / in memory", Counter("BM_36000FramesStoreOnDisk:p99.9_ms"),
              Counter("BM_36000FramesStoreInMemory:p99.9_ms"));
        std::printf("main-thread allocations: %.3f per frame, %.3f per hit\n",
                    Counter("BM_FullArenaFrame:allocs/frame"), Counter("BM_PaidHit:allocs/hit"));
        std::printf("store threads' allocations: %.3f per commit\n",
                    Counter("BM_PaidHit:writer_allocs/commit"));
    }

  private:
    double Median(const std::string& name) {
        auto& t = times_[name];
        if (t.empty()) return NAN;
        std::sort(t.begin(), t.end());
        // The middle one of an odd count, so the third of five; of an even count, the upper of the
        // two in the middle.
        return t[t.size() / 2];
    }
    double Counter(const std::string& key) {
        auto it = counters_.find(key);
        return it == counters_.end() ? NAN : it->second;
    }
    // Above 1 means the first one named took longer: 30 against 20 prints 1.50x.
    static void Ratio(const char* what, double a, double b) {
        if (std::isnan(a) || std::isnan(b)) return;
        std::printf("%s: %.2fx\n", what, a / b);
    }
    std::map<std::string, std::vector<double>> times_;
    std::map<std::string, double> counters_;
};

}  // namespace

int main(int argc, char** argv) {
    // Takes the library's own flags out of argv, so it must come before the run that obeys them.
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
