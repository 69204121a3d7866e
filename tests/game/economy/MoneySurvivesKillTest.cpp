// The full arena on a real store, killed with SIGKILL again and again: every time the store opens
// intact and holds the balance of the last finished frame or of the frame before it. On the usual
// disk, on a 2 MB one, and on one with little room left, where the log keeps running out of space.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneLoader.h"
#include "tests/engine/prefs/Mounts.h"
#include "tests/game/MainSceneFixture.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMoneyKey = "MainTotalMoneyExact";
constexpr int kMaxFrames = 1200;  // a run that earns nothing in this long is a failure, not a hang
constexpr int kLevels[] = {0, 0, 1, 1, 2, 3, 4, 5, 6, 6};

bool WriteAll(int fd, const void* data, std::size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool ReadAll(int fd, void* data, std::size_t size) {
    auto* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = read(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The game in a child: after each frame it reports the balance it holds, then waits for leave to go
// on, so the parent knows exactly which frames finished when it kills.
[[noreturn]] void RunGame(const fs::path& dir, int report, int go) {
    engine::Log::SetEnabled(false);
    auto engine = std::make_unique<engine::Engine>(7, "Main");
    const std::string assets = std::string(RA_SOURCE_DIR) + "/assets";
    engine::LoadScene(engine->scene(), assets + "/scenes/Main.json", assets + "/templates");
    engine->SetPrefs(engine::Prefs::Open(dir));
    if (!engine->prefs().HasKey(kSlots[0]))
        for (std::size_t i = 0; i < kSlots.size(); ++i) engine->prefs().SetInt(kSlots[i], kLevels[i]);
    char leave = 0;
    for (;;) {
        engine->Frame(1.0f / 60);
        const std::string money = engine->prefs().GetString(kMoneyKey, "");
        const auto size = static_cast<std::uint32_t>(money.size());
        if (!WriteAll(report, &size, sizeof size) || !WriteAll(report, money.data(), size) ||
            !ReadAll(go, &leave, 1))
            _exit(1);
    }
}

struct Disk {
    const char* name;
    std::size_t bytes;      // a tmpfs of this size; 0: the usual temporary folder
    std::size_t leaveFree;  // a file takes all the room but this; 0: none
    int kills;
};

void PrintTo(const Disk& disk, std::ostream* os) {
    *os << disk.name;
}

class MoneySurvivesKillTest : public ::testing::TestWithParam<Disk> {
  protected:
    void SetUp() override {
        base_ = fs::path(::testing::TempDir()) /
                ("money-kill-" + std::string(GetParam().name) + "-" + std::to_string(getpid()));
        fs::remove_all(base_);
        fs::create_directories(base_);
        dir_ = base_ / "save";
        if (GetParam().bytes == 0) return;
        if (const std::string why = disk_.Tmpfs(base_ / "disk", GetParam().bytes); !why.empty())
            GTEST_SKIP() << why << "; needs root to mount a small disk";
        dir_ = base_ / "disk" / "save";
        if (GetParam().leaveFree > 0) TakeAllBut(base_ / "disk" / "filler", GetParam().leaveFree);
    }
    void TearDown() override {
        disk_.Unmount();
        fs::remove_all(base_);
    }

    static void TakeAllBut(const fs::path& file, std::size_t leave) {
        struct statvfs s {};
        ASSERT_EQ(statvfs(file.parent_path().c_str(), &s), 0);
        const std::size_t room = static_cast<std::size_t>(s.f_bavail) * s.f_frsize;
        ASSERT_GT(room, leave);
        const std::string block(room - leave, 'f');
        std::ofstream(file, std::ios::binary) << block;
    }

    bool AnythingMovedAside() const {
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().find("damaged") != std::string::npos) return true;
        return false;
    }

    fs::path base_, dir_;
    engine::test::Mount disk_;
};

TEST_P(MoneySurvivesKillTest, EveryKillLeavesAnIntactStoreMissingAtMostTheLastFrame) {
    std::mt19937 random(14);
    std::uniform_int_distribution<int> earnings(1, 6), pause(0, 400);
    for (int round = 0; round < GetParam().kills; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round));
        int report[2], go[2];
        ASSERT_EQ(pipe(report), 0);
        ASSERT_EQ(pipe(go), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(report[0]);
            close(go[1]);
            RunGame(dir_, report[1], go[0]);
        }
        close(report[1]);
        close(go[0]);

        // Let the balance change a few times, then kill right after a frame that changed it, at a
        // random moment of the writer's work on that frame.
        std::string last, beforeLast;
        int changes = earnings(random), frames = 0;
        bool reported = true;
        while (changes > 0 && frames < kMaxFrames) {
            std::uint32_t size = 0;
            reported = ReadAll(report[0], &size, sizeof size);
            std::string money(size, '\0');
            reported = reported && ReadAll(report[0], money.data(), size);
            if (!reported) break;
            ++frames;
            if (money != last && frames > 1) --changes;
            beforeLast = std::exchange(last, money);
            if (changes > 0 && !WriteAll(go[1], "g", 1)) break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        close(report[0]);
        close(go[1]);
        ASSERT_TRUE(reported) << "the game stopped on its own";
        ASSERT_TRUE(WIFSIGNALED(status));
        ASSERT_EQ(changes, 0) << "the balance did not change in " << kMaxFrames << " frames";

        engine::Log::ClearLines();
        const std::string stored = engine::Prefs::Open(dir_)->GetString(kMoneyKey, "");
        EXPECT_FALSE(engine::Log::Contains("prefs")) << "the store did not open cleanly";
        EXPECT_FALSE(AnythingMovedAside());
        EXPECT_TRUE(stored == last || stored == beforeLast)
            << "stored " << stored << ", last frame " << last << ", the one before " << beforeLast;
        if (HasFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Disks, MoneySurvivesKillTest,
                         ::testing::Values(Disk{"UsualDisk", 0, 0, 200},
                                           Disk{"TwoMegabytes", 2 << 20, 0, 100},
                                           Disk{"AlmostFull", 2 << 20, 64 << 10, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game::test
