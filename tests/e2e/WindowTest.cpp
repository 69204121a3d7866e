// Drives the real ragdoll-arena executable in a window, as a player would see it: under a private
// Xvfb server when Xvfb, xdotool and ImageMagick are installed (skipped with a message otherwise).
#include "tests/e2e/RunnerFixture.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#define RA_HAVE_XLIB 1
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;
using Env = std::map<std::string, std::optional<std::string>>;  // nullopt: removed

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
    void Send(int signal) {
        if (pid_ > 0) ::kill(pid_, signal);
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

// A number the game stored, read from prefs.db the way any other program would (the table is
// prefs(key, type, value)); nullopt while the key is absent. Read-only, so it can watch a running game.
std::optional<double> StoredNumber(const fs::path& file, const std::string& key) {
    sqlite3* db = nullptr;
    std::optional<double> value;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_double(stmt, 0);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return value;
}

#ifdef RA_HAVE_XLIB
// Keeps Xlib from exiting on an X error; the send's own result is what counts.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}
#endif

void* LoadX11() {
#ifdef RA_HAVE_XLIB
    return ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
#else
    return nullptr;
#endif
}

// Asks a window to close as a window manager's close button does: a WM_DELETE_WINDOW message.
// Xvfb runs no window manager and xdotool cannot send one, so libX11 (loaded at run time, the test
// program does not link it) does it in a child process: X errors and Xlib's memory stay there.
bool RequestClose(const std::string& display, const std::string& window) {
#ifdef RA_HAVE_XLIB
    void* x11 = LoadX11();
    char* end = nullptr;
    const unsigned long id = std::strtoul(window.c_str(), &end, 10);
    if (!x11 || end == window.c_str()) return false;
    const auto open = reinterpret_cast<decltype(&XOpenDisplay)>(::dlsym(x11, "XOpenDisplay"));
    const auto intern = reinterpret_cast<decltype(&XInternAtom)>(::dlsym(x11, "XInternAtom"));
    const auto send = reinterpret_cast<decltype(&XSendEvent)>(::dlsym(x11, "XSendEvent"));
    const auto sync = reinterpret_cast<decltype(&XSync)>(::dlsym(x11, "XSync"));
    const auto close = reinterpret_cast<decltype(&XCloseDisplay)>(::dlsym(x11, "XCloseDisplay"));
    const auto onError = reinterpret_cast<decltype(&XSetErrorHandler)>(::dlsym(x11, "XSetErrorHandler"));
    if (!open || !intern || !send || !sync || !close || !onError) return false;
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        onError(IgnoreXError);
        Display* d = open(display.c_str());
        if (!d) ::_exit(1);
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = id;
        event.xclient.message_type = intern(d, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(intern(d, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        const Status sent = send(d, event.xclient.window, False, NoEventMask, &event);
        sync(d, False);
        close(d);
        ::_exit(sent ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
#else
    (void)display;
    (void)window;
    return false;
#endif
}

class WindowTest : public ExecutableTest {
  protected:
    WindowTest() : ExecutableTest("ra-window") {}
    void TearDown() override {
        game_.reset();
        if (xvfb_) xvfb_->Stop();
        xvfb_.reset();
        ExecutableTest::TearDown();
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

    std::unique_ptr<Child> StartGame(const std::vector<std::string>& more = {}, Env env = {}) {
        std::vector<std::string> args{exe_.string(), "--data-dir", data_.string(), "--dev", "--report"};
        args.insert(args.end(), more.begin(), more.end());
        env["DISPLAY"] = display_;
        return std::make_unique<Child>(args, env, dir_ / "game.out", dir_ / "game.err");
    }

    std::string GameOutput() { return ReadFile(dir_ / "game.out") + ReadFile(dir_ / "game.err"); }

    // The game's window once it is there, or "" when the game ended or 30 s passed first.
    std::string WaitForWindow() {
        std::string window;
        if (!WaitFor(std::chrono::seconds(30), [&] {
                if (game_->Poll()) return true;
                window = WindowId();
                return !window.empty();
            }))
            return "";
        return window;
    }

    // The game's window once it has drawn its first frames (developer statistics report them), or "".
    std::string WaitForFirstFrames() {
        const std::string window = WaitForWindow();
        if (window.empty()) return "";
        if (!WaitFor(std::chrono::seconds(30),
                     [&] {
                         return game_->Poll() ||
                                ReadFile(dir_ / "game.out").find("draw calls") != std::string::npos;
                     }) ||
            game_->Poll())
            return "";
        return window;
    }

    // A point given in reference pixels (1080 x 1920, origin bottom left), in the window's pixels:
    // the game keeps 9:16 in the middle of whatever the window's shape.
    std::optional<std::pair<int, int>> WindowPoint(const std::string& window, double x, double y) {
        const std::string shell = Tool({"xdotool", "getwindowgeometry", "--shell", window}).value_or("");
        const auto value = [&](const std::string& key) {
            const auto at = shell.find(key + "=");
            return at == std::string::npos ? 0 : std::atoi(shell.c_str() + at + key.size() + 1);
        };
        const int width = value("WIDTH"), height = value("HEIGHT");
        if (width <= 0 || height <= 0) return std::nullopt;
        const double scale = std::min(width / 1080.0, height / 1920.0);
        return std::pair{int((width - 1080 * scale) / 2 + x * scale),
                         int((height - 1920 * scale) / 2 + (1920 - y) * scale)};
    }

    // Where the character's chest is on the screen now, found by its shirt colour; window pixels.
    std::optional<std::pair<int, int>> FindShirt(const std::string& window) {
        const fs::path shot = dir_ / "find.png";
        if (!Tool({"import", "-window", window, shot.string()})) return std::nullopt;
        // Everything but the shirt black, the shirt white, and the box round the white.
        const auto box = Tool({"convert", shot.string(), "-fuzz", "12%", "-fill", "black", "+opaque", kShirt,
                               "-fill", "white", "-opaque", kShirt, "-format", "%@", "info:"});
        int w = 0, h = 0, x = 0, y = 0;
        if (!box || std::sscanf(box->c_str(), "%dx%d+%d+%d", &w, &h, &x, &y) != 4 || w < 4 || h < 4)
            return std::nullopt;
        // The raised arms are the top of the box, the chest its bottom.
        return std::pair{x + w / 2, y + h * 4 / 5};
    }

    // A left click as the mouse gives it: the pointer moves there, then the button goes down and up.
    bool Click(const std::string& window, std::pair<int, int> at) {
        return Tool({"xdotool", "mousemove", "--window", window, std::to_string(at.first),
                     std::to_string(at.second), "click", "1"})
            .has_value();
    }

    // A headless start on the same save, one frame long: what the next run of the game begins with.
    nlohmann::json NextStart() {
        const fs::path dump = dir_ / "next.json";
        Child run({exe_.string(), "--headless", "--frames", "1", "--dump-state", dump.string(), "--data-dir",
                   data_.string()},
                  Env{}, dir_ / "next.out", dir_ / "next.err");
        const auto status = run.Wait(std::chrono::seconds(60));
        EXPECT_EQ(status, std::optional<int>(0)) << ReadFile(dir_ / "next.err");
        return nlohmann::json::parse(ReadFile(dump), nullptr, false);
    }

    static constexpr const char* kShirt = "#D8453B";  // the character's shirt and sleeves (Character.json)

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
    const std::string window = WaitForWindow();
    ASSERT_FALSE(window.empty()) << "no window appeared; " << GameOutput();

    const auto geometry = Tool({"xdotool", "getwindowgeometry", window}).value_or("");
    EXPECT_NE(geometry.find("540x960"), std::string::npos) << geometry;

    // The first frames are drawn once developer statistics report them.
    ASSERT_TRUE(WaitFor(std::chrono::seconds(30),
                        [&] {
                            return game_->Poll() ||
                                   ReadFile(dir_ / "game.out").find("draw calls") != std::string::npos;
                        }) &&
                !game_->Poll())
        << GameOutput();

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
    EXPECT_EQ(*status, 0) << GameOutput();
    EXPECT_TRUE(fs::exists(data_ / "prefs.db"));
}

// A player's session: clicks on the character pay (with the bat, 2 a hit), the balance shows in the
// store while the game runs, a click on Add buys a worker, and closing the window keeps it all for
// the next start. No worker stands at first, so only the clicks earn; 20 to begin with, so three
// paid clicks afford the first worker (25).
TEST_F(WindowTest, ClicksOnTheCharacterPayAndClosingTheWindowKeepsMoneyAndWorkers) {
    if (!HaveXTools())
        GTEST_SKIP() << "Xvfb, xdotool or ImageMagick is not installed (see scripts/packages.txt)";
    if (!LoadX11()) GTEST_SKIP() << "libX11 is not installed: nothing can ask the window to close";
    ASSERT_TRUE(StartXvfb()) << ReadFile(dir_ / "xvfb.err");
    game_ = StartGame({"--set-pref", "UpperLeftPoint=int:-1", "--set-pref", "MainTotalMoney=float:20"});
    ASSERT_TRUE(game_->started());
    const std::string window = WaitForFirstFrames();
    ASSERT_FALSE(window.empty()) << "no window drew; " << GameOutput();
    const fs::path store = data_ / "prefs.db";

    // Each click where the shirt is now: a knocked body swings, so it is looked for again every time.
    int clicks = 0, found = 0;
    std::optional<double> money;
    const auto deadline = Clock::now() + std::chrono::seconds(40);
    while (Clock::now() < deadline && !game_->Poll()) {
        if (const auto chest = FindShirt(window)) {
            ++found;
            if (Click(window, *chest)) ++clicks;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        money = StoredNumber(store, "MainTotalMoney");
        if (money && *money >= 25) break;
    }
    ASSERT_TRUE(money && *money >= 25)
        << "the balance in the store is " << (money ? std::to_string(*money) : "absent") << " after "
        << clicks << " clicks (the shirt found " << found << " times); " << GameOutput();

    // Add, bottom left of the upgrade panel: a 310 x 230 button centred 345 left of the middle, 40 up.
    const auto add = WindowPoint(window, 540 - 345, 40 + 230 / 2);
    ASSERT_TRUE(add && Click(window, *add));
    EXPECT_TRUE(
        WaitFor(std::chrono::seconds(10), [&] { return StoredNumber(store, "UpperLeftPoint") == 0.0; }))
        << "no worker bought; " << GameOutput();

    ASSERT_TRUE(RequestClose(display_, window)) << "cannot send the close request";
    const auto status = game_->Wait(std::chrono::seconds(20));
    ASSERT_TRUE(status.has_value()) << "the game did not quit when its window was closed";
    EXPECT_EQ(*status, 0) << GameOutput();
    const std::optional<double> kept = StoredNumber(store, "MainTotalMoney");
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(StoredNumber(store, "UpperLeftPoint"), 0.0);

    // The next start begins where the window left off: the same balance, the bought worker in its slot.
    const nlohmann::json next = NextStart();
    ASSERT_TRUE(next.is_object()) << ReadFile(dir_ / "next.err");
    std::map<std::string, nlohmann::json> prefs;
    for (const auto& pref : next["prefs"]) prefs[pref["key"].get<std::string>()] = pref["value"];
    ASSERT_TRUE(prefs.contains("MainTotalMoney"));
    EXPECT_EQ(prefs["MainTotalMoney"].get<float>(), static_cast<float>(*kept));
    EXPECT_EQ(prefs["UpperLeftPoint"], 0);
    bool standing = false;
    for (const auto& object : next["objects"])
        if (object["path"] == "Slots/CloseRing/UpperLeftPoint/AIBaseballBit")
            standing = object["active"] == true;
    EXPECT_TRUE(standing) << "no level-0 worker in the first slot at the next start";
}

// Minimising the window pauses the game, which writes the save at once, and bringing it back resumes.
// Xvfb runs no window manager, so the test does what one does to a minimised window: it unmaps it
// (SDL reports that as minimised) and maps it again (restored).
TEST_F(WindowTest, MinimisingPausesTheGameAndWritesTheSaveRestoringResumes) {
    if (!HaveXTools())
        GTEST_SKIP() << "Xvfb, xdotool or ImageMagick is not installed (see scripts/packages.txt)";
    ASSERT_TRUE(StartXvfb()) << ReadFile(dir_ / "xvfb.err");
    game_ = StartGame({"--set-pref", "MainTotalMoney=float:20"});
    ASSERT_TRUE(game_->started());
    const std::string window = WaitForFirstFrames();
    ASSERT_FALSE(window.empty()) << "no window drew; " << GameOutput();
    const auto said = [&](const std::string& line) { return GameOutput().find(line) != std::string::npos; };

    ASSERT_TRUE(Tool({"xdotool", "windowunmap", window}));
    EXPECT_TRUE(WaitFor(std::chrono::seconds(10), [&] { return said("paused (minimised): save written"); }))
        << GameOutput();
    EXPECT_TRUE(StoredNumber(data_ / "prefs.db", "MainTotalMoney").has_value());
    EXPECT_FALSE(game_->Poll().has_value()) << "the game stopped when minimised; " << GameOutput();

    ASSERT_TRUE(Tool({"xdotool", "windowmap", window}));
    EXPECT_TRUE(WaitFor(std::chrono::seconds(10), [&] { return said("resumed (restored)"); }))
        << GameOutput();

    ASSERT_TRUE(Tool({"xdotool", "key", "--window", window, "ctrl+q"}));
    const auto status = game_->Wait(std::chrono::seconds(20));
    ASSERT_TRUE(status.has_value()) << "the game did not quit on Ctrl+Q after a pause";
    EXPECT_EQ(*status, 0) << GameOutput();
}

// With --dev and without --report nothing reaches stdout; the frame-time line shows below the
// frame-rate text, clear of the counters, and a developer key's toast shows below it and fades.
TEST_F(WindowTest, DeveloperLinesStayInTheWindowAndAKeyShowsAToast) {
    if (!HaveXTools())
        GTEST_SKIP() << "Xvfb, xdotool or ImageMagick is not installed (see scripts/packages.txt)";
    ASSERT_TRUE(StartXvfb()) << ReadFile(dir_ / "xvfb.err");
    game_ = std::make_unique<Child>(
        std::vector<std::string>{exe_.string(), "--data-dir", data_.string(), "--dev"},
        Env{{"DISPLAY", display_}}, dir_ / "game.out", dir_ / "game.err");
    ASSERT_TRUE(game_->started());
    const std::string window = WaitForWindow();
    ASSERT_FALSE(window.empty()) << "no window appeared; " << GameOutput();
    // 540 x 960: the frame-time line's band, just below "FPS: n", and the toast's, below that.
    const fs::path shot = dir_ / "dev.png";
    const auto brightest = [&](const char* crop) {
        return std::atof(Measure(shot, crop, "%[fx:maxima]").c_str());
    };
    const char* line = "470x18+6+141";
    const char* toast = "440x16+50+166";
    EXPECT_TRUE(WaitFor(std::chrono::seconds(30), [&] {
        return Tool({"import", "-window", window, shot.string()}) && brightest(line) > 0.9;
    })) << "no frame-time line below the frame-rate text";
    EXPECT_LT(brightest(toast), 0.9) << "a toast before any key";

    ASSERT_TRUE(Tool({"xdotool", "key", "--window", window, "g"}));
    EXPECT_TRUE(WaitFor(std::chrono::seconds(5), [&] {
        return Tool({"import", "-window", window, shot.string()}) && brightest(toast) > 0.95;
    })) << "no toast after key G";
    EXPECT_TRUE(WaitFor(std::chrono::seconds(10), [&] {
        return Tool({"import", "-window", window, shot.string()}) && brightest(toast) < 0.9;
    })) << "the toast did not fade";

    ASSERT_TRUE(Tool({"xdotool", "key", "--window", window, "ctrl+q"}));
    const auto status = game_->Wait(std::chrono::seconds(20));
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0) << GameOutput();
    EXPECT_EQ(ReadFile(dir_ / "game.out"), "") << "stdout unasked";
}

// SIGINT and SIGTERM (Ctrl+C in its terminal, a logout) quit the window as Ctrl+Q does: the save is
// written; the status says which signal it was (128 + its number).
TEST_F(WindowTest, SIGINTAndSIGTERMQuitTheWindowKeepingTheSave) {
    if (!HaveXTools())
        GTEST_SKIP() << "Xvfb, xdotool or ImageMagick is not installed (see scripts/packages.txt)";
    ASSERT_TRUE(StartXvfb()) << ReadFile(dir_ / "xvfb.err");
    const struct {
        const char* name;
        int signal;
        int status;
    } cases[] = {{"SIGINT", SIGINT, 130}, {"SIGTERM", SIGTERM, 143}};
    const fs::path store = data_ / "prefs.db";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(data_);
        game_ = StartGame({"--set-pref", "MainTotalMoney=float:20"});
        ASSERT_TRUE(game_->started());
        ASSERT_FALSE(WaitForFirstFrames().empty()) << "no window drew; " << GameOutput();
        // The first worker's hits pay on their own.
        std::optional<double> money;
        EXPECT_TRUE(WaitFor(std::chrono::seconds(30), [&] {
            money = StoredNumber(store, "MainTotalMoney");
            return money && *money > 20;
        })) << GameOutput();
        game_->Send(c.signal);
        const auto status = game_->Wait(std::chrono::seconds(20));
        ASSERT_TRUE(status.has_value()) << "the game did not quit on " << c.name;
        EXPECT_EQ(*status, c.status) << GameOutput();
        EXPECT_NE(GameOutput().find(std::string(c.name) + ": stopped after "), std::string::npos)
            << GameOutput();
        const std::optional<double> kept = StoredNumber(store, "MainTotalMoney");
        ASSERT_TRUE(kept.has_value());
        EXPECT_GE(*kept, money.value_or(21)) << "what was earned is kept";
    }
}

// What a window run warns of goes to stderr and to the log file in the data folder: here the sound
// device that does not open, as on a machine without a sound card.
TEST_F(WindowTest, AWindowRunsWarningsGoToTheLogFileToo) {
    if (!HaveXTools())
        GTEST_SKIP() << "Xvfb, xdotool or ImageMagick is not installed (see scripts/packages.txt)";
    ASSERT_TRUE(StartXvfb()) << ReadFile(dir_ / "xvfb.err");
    game_ = StartGame({}, Env{{"SDL_AUDIODRIVER", "no-such-driver"}});
    ASSERT_TRUE(game_->started());
    ASSERT_FALSE(WaitForFirstFrames().empty()) << "no window drew; " << GameOutput();
    const std::string warning = "warning: no sound device (";
    EXPECT_NE(ReadFile(dir_ / "game.err").find("ragdoll-arena: " + warning), std::string::npos)
        << GameOutput();
    // Each line is in the file as soon as it is said, while the game runs on.
    const std::string log = ReadFile(data_ / "ragdoll-arena.log");
    EXPECT_NE(log.find(warning), std::string::npos) << "the log file holds: " << log;
}

// Clicks on the lit shop buttons as a mouse gives them, one at a time and in bursts quicker than a
// frame (several in one frame) or about one a frame at 30, 60 and 144 frames a second: each buys
// exactly once. Earning needs only the money; a fresh game has three empty close slots for Add.
TEST_F(WindowTest, EveryClickOnALitShopButtonBuysOnce) {
    if (!HaveXTools())
        GTEST_SKIP() << "Xvfb, xdotool or ImageMagick is not installed (see scripts/packages.txt)";
    ASSERT_TRUE(StartXvfb()) << ReadFile(dir_ / "xvfb.err");
    game_ = StartGame({"--set-pref", "MainTotalMoney=float:1e9"});
    ASSERT_TRUE(game_->started());
    const std::string window = WaitForFirstFrames();
    ASSERT_FALSE(window.empty()) << "no window drew; " << GameOutput();
    const auto earning = WindowPoint(window, 540 + 345, 40 + 230 / 2);
    const auto add = WindowPoint(window, 540 - 345, 40 + 230 / 2);
    ASSERT_TRUE(earning && add);
    const auto clicks = [&](std::pair<int, int> at, int count, int delayMs) {
        return Tool({"xdotool", "mousemove", "--window", window, std::to_string(at.first),
                     std::to_string(at.second), "click", "--repeat", std::to_string(count), "--delay",
                     std::to_string(delayMs), "1"})
            .has_value();
    };
    const struct {
        const char* what;
        int count, delayMs;
    } bursts[] = {{"one at a time", 3, 400},
                  {"within a frame", 4, 1},
                  {"a frame apart at 30 fps", 4, 33},
                  {"a frame apart at 60 fps", 4, 17},
                  {"a frame apart at 144 fps", 4, 7}};
    const fs::path store = data_ / "prefs.db";
    int bought = 0;
    for (const auto& burst : bursts) {
        SCOPED_TRACE(burst.what);
        ASSERT_TRUE(clicks(*earning, burst.count, burst.delayMs));
        bought += burst.count;
        EXPECT_TRUE(
            WaitFor(std::chrono::seconds(10), [&] { return StoredNumber(store, "earningLeve1") == bought; }))
            << "Earning bought " << StoredNumber(store, "earningLeve1").value_or(0) << " times of " << bought;
        bought = int(StoredNumber(store, "earningLeve1").value_or(bought));
    }
    ASSERT_TRUE(clicks(*add, 3, 1));
    EXPECT_TRUE(
        WaitFor(std::chrono::seconds(10), [&] { return StoredNumber(store, "addPeopleLeve1") == 3.0; }))
        << "Add bought " << StoredNumber(store, "addPeopleLeve1").value_or(0) << " times of 3";

    ASSERT_TRUE(Tool({"xdotool", "key", "--window", window, "ctrl+q"}));
    const auto status = game_->Wait(std::chrono::seconds(20));
    ASSERT_TRUE(status.has_value()) << "the game did not quit on Ctrl+Q";
    EXPECT_EQ(*status, 0) << GameOutput();
    // Nothing was bought late: the counts are what the clicks asked for.
    EXPECT_EQ(StoredNumber(store, "earningLeve1"), double(bought));
    EXPECT_EQ(StoredNumber(store, "addPeopleLeve1"), 3.0);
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
