// Drives the real ragdoll-arena executable in a window, as a player would see it: under a private
// Xvfb server when Xvfb, xdotool and ImageMagick are installed (skipped with a message otherwise).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace e2e {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Env = std::map<std::string, std::optional<std::string>>;  // nullopt: removed

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool OnPath(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && ::access((fs::path(dir) / tool).c_str(), X_OK) == 0) return true;
    return false;
}

// This process's environment with some variables changed; never a Wayland one, so the game
// looks at the X server it is given and nothing else.
std::vector<std::string> MakeEnv(const Env& changes) {
    Env all = changes;
    all.emplace("WAYLAND_DISPLAY", std::nullopt);
    // Under the sanitizers, the display, sound and bus libraries the window loads keep memory for
    // the life of the process; leaks are checked on the headless runs of the same game code.
    all.emplace("ASAN_OPTIONS", "detect_leaks=0");
    // The sound libraries talk to stderr when there is no sound card; the test reads stderr.
    all.emplace("SDL_AUDIODRIVER", "dummy");
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (!all.contains(entry.substr(0, entry.find('=')))) out.push_back(entry);
    }
    for (const auto& [key, value] : all)
        if (value) out.push_back(key + "=" + *value);
    return out;
}

// A child process with its output in files; killed when the handle goes without a wait.
class Child {
  public:
    Child(const std::vector<std::string>& args, const Env& env, const fs::path& out, const fs::path& err,
          int keepFd = -1) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        if (keepFd >= 0) posix_spawn_file_actions_adddup2(&actions, keepFd, 3);
        std::vector<std::string> argStore = args, envStore = MakeEnv(env);
        std::vector<char*> argv, envp;
        for (auto& a : argStore) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : envStore) envp.push_back(e.data());
        envp.push_back(nullptr);
        if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid_ > 0; }
    // Exit status once it has exited by itself, -2 for a signal, nullopt while it runs.
    std::optional<int> Poll() {
        if (pid_ <= 0) return status_;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) != pid_) return std::nullopt;
        pid_ = -1;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        return status_;
    }
    std::optional<int> Wait(std::chrono::seconds limit) {
        const auto deadline = Clock::now() + limit;
        while (Clock::now() < deadline) {
            if (auto status = Poll()) return status;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::nullopt;
    }
    void Stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        if (!Wait(std::chrono::seconds(5))) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

  private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

bool WaitFor(std::chrono::seconds limit, const std::function<bool()>& done) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* bin = std::getenv("RA_BIN_DIR");
        if (bin) exe_ = fs::path(bin) / "ragdoll-arena";
        if (!bin || !fs::exists(exe_))
            GTEST_SKIP() << "ragdoll-arena not found: set RA_BIN_DIR to the folder holding it (CTest does)";
        dir_ = fs::temp_directory_path() / ("ra-window-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        data_ = dir_ / "data";
    }
    void TearDown() override {
        game_.reset();
        if (xvfb_) xvfb_->Stop();
        xvfb_.reset();
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    static bool HaveXTools() {
        return OnPath("Xvfb") && OnPath("xdotool") && OnPath("import") && OnPath("convert");
    }

    // Starts a private X server on a display number it picks itself (-displayfd), portrait like a phone.
    bool StartXvfb() {
        int fds[2];
        if (::pipe(fds) != 0) return false;
        xvfb_ = std::make_unique<Child>(std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0",
                                                                 "1080x1920x24", "-nolisten", "tcp"},
                                        Env{}, dir_ / "xvfb.out", dir_ / "xvfb.err", fds[1]);
        ::close(fds[1]);
        std::string number;
        char c = 0;
        // Xvfb writes the number once it accepts connections.
        const int flags = ::fcntl(fds[0], F_GETFL);
        ::fcntl(fds[0], F_SETFL, flags | O_NONBLOCK);
        const bool ready = WaitFor(std::chrono::seconds(15), [&] {
            ssize_t n = 0;
            while ((n = ::read(fds[0], &c, 1)) == 1) {
                if (c == '\n') return !number.empty();
                number += c;
            }
            return n == 0 && !number.empty();
        });
        ::close(fds[0]);
        if (!ready || !xvfb_->started()) return false;
        display_ = ":" + number;
        return true;
    }

    // Runs an X tool against our display; its standard output, or nullopt when it failed.
    std::optional<std::string> Tool(const std::vector<std::string>& args) {
        Child tool(args, Env{{"DISPLAY", display_}}, dir_ / "tool.out", dir_ / "tool.err");
        const auto status = tool.Wait(std::chrono::seconds(30));
        if (!status || *status != 0) return std::nullopt;
        return ReadFile(dir_ / "tool.out");
    }

    std::string WindowId() {
        const auto found = Tool({"xdotool", "search", "--name", "^Ragdoll Arena$"});
        if (!found) return "";
        return found->substr(0, found->find('\n'));
    }

    // ImageMagick's answer about a picture: "%k" (distinct colours), "%[fx:maxima]"...
    std::string Measure(const fs::path& image, const std::string& crop, const std::string& format) {
        std::vector<std::string> args{"convert", image.string()};
        if (!crop.empty()) args.insert(args.end(), {"-crop", crop, "+repage"});
        args.insert(args.end(), {"-format", format, "info:"});
        return Tool(args).value_or("");
    }

    std::unique_ptr<Child> StartGame() {
        return std::make_unique<Child>(
            std::vector<std::string>{exe_.string(), "--data-dir", data_.string(), "--dev"},
            Env{{"DISPLAY", display_}}, dir_ / "game.out", dir_ / "game.err");
    }

    fs::path exe_, dir_, data_;
    std::string display_;
    std::unique_ptr<Child> xvfb_;
    std::unique_ptr<Child> game_;
};

TEST_F(WindowTest, OpensAPortraitWindowDrawsTheGameAndQuitsCleanlyOnCtrlQ) {
    if (!HaveXTools())
        GTEST_SKIP() << "Xvfb, xdotool or ImageMagick is not installed (see scripts/packages.txt)";
    ASSERT_TRUE(StartXvfb()) << ReadFile(dir_ / "xvfb.err");
    game_ = StartGame();
    ASSERT_TRUE(game_->started());
    auto gameOutput = [&] { return ReadFile(dir_ / "game.out") + ReadFile(dir_ / "game.err"); };

    std::string window;
    ASSERT_TRUE(WaitFor(std::chrono::seconds(30),
                        [&] {
                            if (game_->Poll()) return true;
                            window = WindowId();
                            return !window.empty();
                        }) &&
                !window.empty())
        << "no window appeared; " << gameOutput();

    const auto geometry = Tool({"xdotool", "getwindowgeometry", window}).value_or("");
    EXPECT_NE(geometry.find("540x960"), std::string::npos) << geometry;

    // The first frames are drawn once developer statistics report them.
    ASSERT_TRUE(WaitFor(std::chrono::seconds(30),
                        [&] {
                            return game_->Poll() ||
                                   ReadFile(dir_ / "game.out").find("draw calls") != std::string::npos;
                        }) &&
                !game_->Poll())
        << gameOutput();

    const fs::path shot = dir_ / "shot.png";
    ASSERT_TRUE(Tool({"import", "-window", "root", shot.string()})) << "no screenshot";
    const std::string colours = Measure(shot, "", "%k");
    EXPECT_GT(std::atoi(colours.c_str()), 16) << "the screen looks blank: " << colours << " colours";

    // A landscape window keeps the game 9:16 in the middle, with bars on both sides.
    // Moved to the corner first, so the whole window is on the screen.
    ASSERT_TRUE(Tool({"xdotool", "windowmove", window, "0", "0"}));
    ASSERT_TRUE(Tool({"xdotool", "windowsize", window, "900", "600"}));
    const fs::path wide = dir_ / "wide.png";
    bool barred = WaitFor(std::chrono::seconds(10), [&] {
        if (!Tool({"import", "-window", window, wide.string()})) return false;
        if (Measure(wide, "", "%wx%h") != "900x600") return false;
        // 9:16 of 600 is 337 wide, from x = 281 to 618.
        return Measure(wide, "40x600+0+0", "%[fx:maxima]") == "0" &&
               Measure(wide, "40x600+860+0", "%[fx:maxima]") == "0" &&
               Measure(wide, "40x600+430+0", "%[fx:maxima]") != "0";
    });
    EXPECT_TRUE(barred) << "left " << Measure(wide, "40x600+0+0", "%[fx:maxima]") << ", middle "
                        << Measure(wide, "40x600+430+0", "%[fx:maxima]");

    ASSERT_TRUE(Tool({"xdotool", "key", "--window", window, "ctrl+q"}));
    const auto status = game_->Wait(std::chrono::seconds(20));
    ASSERT_TRUE(status.has_value()) << "the game did not quit on Ctrl+Q";
    EXPECT_EQ(*status, 0) << gameOutput();
    EXPECT_TRUE(fs::exists(data_ / "prefs.db"));
}

// Without a display the game says where to go instead, once, and touches no save.
TEST_F(WindowTest, WithoutADisplayItPointsAtHeadlessAndExits2) {
    // A display number nobody serves.
    int unused = 500;
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(unused)) ||
           fs::exists("/tmp/.X" + std::to_string(unused) + "-lock"))
        ++unused;
    const std::vector<std::pair<const char*, Env>> cases = {
        {"no DISPLAY", Env{{"DISPLAY", std::nullopt}}},
        {"DISPLAY with no server", Env{{"DISPLAY", ":" + std::to_string(unused)}}},
    };
    for (const auto& [name, env] : cases) {
        SCOPED_TRACE(name);
        Child game({exe_.string(), "--data-dir", data_.string()}, env, dir_ / "out.txt", dir_ / "err.txt");
        const auto status = game.Wait(std::chrono::seconds(30));
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(*status, 2);
        const std::string err = ReadFile(dir_ / "err.txt");
        EXPECT_NE(err.find("--headless"), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_FALSE(fs::exists(data_ / "prefs.db"));
    }
}

}  // namespace
}  // namespace e2e
