#include "app/Window.h"

#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/Session.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SdlMixerAudio.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/gl/Renderer.h"
#include "engine/scene/SceneError.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDefaultWidth = 540;
constexpr int kDefaultHeight = 960;
// A frame that took longer than this (a stall, a dragged window) counts as this long, so the
// game does not leap.
constexpr float kMaxFrameSeconds = 0.1f;

int NoWindow(const std::string& why) {
    std::cerr << "ragdoll-arena: cannot open a window (" << why
              << "); run with --headless to play without one\n";
    return 2;
}

// The largest 9:16 rectangle centred in the drawable surface.
engine::gl::Viewport Letterbox(int width, int height) {
    engine::gl::Viewport vp;
    vp.surfaceWidth = width;
    vp.surfaceHeight = height;
    if (width <= 0 || height <= 0) {
        vp.width = vp.height = 0;
        return vp;
    }
    if (int64_t(width) * 16 > int64_t(height) * 9) {
        vp.height = height;
        vp.width = std::max(1, int(int64_t(height) * 9 / 16));
    } else {
        vp.width = width;
        vp.height = std::max(1, int(int64_t(width) * 16 / 9));
    }
    vp.x = (width - vp.width) / 2;
    vp.y = (height - vp.height) / 2;
    return vp;
}

// Key names as the input layer knows them: lower case, "space", "escape", "return", "left shift".
std::string KeyName(SDL_Keycode key) {
    std::string name = SDL_GetKeyName(key);
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

class GameWindow {
  public:
    GameWindow(const Options& options, const std::filesystem::path& assets)
        : options_(options), assets_(assets) {}
    ~GameWindow() { Close(); }

    int Run();

  private:
    int Open();
    void Close();
    void UpdateViewport();
    // Window points to game pixels: origin at the bottom left of the letterboxed area.
    engine::Vector2 FromWindow(float x, float y) const;
    engine::Vector2 FromTouch(float x, float y) const;
    engine::Vector2 Clamped(engine::Vector2 p) const;
    bool InGame(engine::Vector2 p) const;
    void Handle(const SDL_Event& event);
    void ReleaseEverything();
    int FingerId(SDL_FingerID finger, bool create);
    bool FingerUses(int id) const;
    bool Pending(int id) const;
    // Pointer and touch presses by id (0 is the mouse and the first finger).
    void Press(int id, engine::Vector2 at);
    void Release(int id, engine::Vector2 at);
    void DeliverRelease(int id, engine::Vector2 at);
    void DeliverPendingReleases();
    void Pace(Clock::time_point frameStart);
    void Report(double frameSeconds, double workSeconds, double swapSeconds);

    const Options& options_;
    std::filesystem::path assets_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<engine::Engine> engine_;
    engine::gl::Renderer* renderer_ = nullptr;
    engine::gl::Viewport viewport_;
    bool sdlStarted_ = false;
    bool running_ = true;
    bool mouseHeld_ = false;
    engine::Vector2 mouseAt_{0, 0};
    std::map<SDL_FingerID, int> fingers_;
    std::set<std::string> keysHeld_;
    // A touch that begins and ends before one frame runs is let go a frame later, so the game
    // sees it begin (a quick click, a tap from a test tool).
    std::set<int> pressedThisFrame_;
    std::vector<std::pair<int, engine::Vector2>> pendingReleases_;
    double refreshSeconds_ = 1.0 / 60.0;

    // Developer statistics over the last second.
    int statFrames_ = 0;
    double statFrame_ = 0, statWork_ = 0, statSwap_ = 0;
    Clock::time_point statSince_ = Clock::now();
};

int GameWindow::Open() {
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // Touches arrive as touches and the mouse as the mouse: no synthesised doubles either way.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Only the display servers the environment names: SDL would otherwise fall back to an
    // invisible off-screen driver and run a game nobody sees.
    const bool chosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (!chosen) {
        std::string drivers;
        if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland && *wayland) drivers = "wayland";
        if (const char* x11 = std::getenv("DISPLAY"); x11 && *x11)
            drivers += drivers.empty() ? "x11" : ",x11";
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return NoWindow(SDL_GetError());
    sdlStarted_ = true;
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!chosen && (driver == "offscreen" || driver == "dummy"))
        return NoWindow("no display server answered");

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    // The default size, shrunk to fit a small screen with room for the window's frame.
    // The default size in points. Where the system does not scale windows itself (X11), a dense
    // screen gets a proportionally bigger window; then it is shrunk to fit with room for a frame.
    double scale = 1;
    float dpi = 0;
    if (SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) == 0 && dpi >= 144) scale = std::min(dpi / 96.0, 3.0);
    const char* video = SDL_GetCurrentVideoDriver();
    if (!video || std::string(video) != "x11") scale = 1;
    int width = int(kDefaultWidth * scale), height = int(kDefaultHeight * scale);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        const double fit = std::min({1.0, usable.w * 0.95 / width, usable.h * 0.9 / height});
        width = std::max(90, int(width * fit));
        height = std::max(160, int(height * fit));
    }
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
        refreshSeconds_ = 1.0 / mode.refresh_rate;

    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // Smoother edges when the driver offers them; without them otherwise.
    for (int samples : {4, 0}) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        window_ = SDL_CreateWindow("Ragdoll Arena", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                   height, flags);
        if (!window_) continue;
        context_ = SDL_GL_CreateContext(window_);
        if (context_) break;
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (!window_ || !context_) return NoWindow(SDL_GetError());
    SDL_GL_MakeCurrent(window_, context_);
    if (SDL_GL_SetSwapInterval(1) != 0) engine::Log::Info("window: no vsync; frames are paced by the clock");
    return 0;
}

void GameWindow::Close() {
    // The renderer's GL objects go while their context is still current.
    engine_.reset();
    renderer_ = nullptr;
    if (context_) SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (sdlStarted_) SDL_Quit();
    sdlStarted_ = false;
}

void GameWindow::UpdateViewport() {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    viewport_ = Letterbox(width, height);
    renderer_->SetViewport(viewport_);
    // The game's screen is the letterboxed area, so layout and taps see a 9:16 phone.
    engine_->SetScreen({std::max(viewport_.width, 1), std::max(viewport_.height, 1)});
}

engine::Vector2 GameWindow::FromWindow(float x, float y) const {
    int points = 0, pointsHigh = 0;
    SDL_GetWindowSize(window_, &points, &pointsHigh);
    const float sx = points > 0 ? float(viewport_.surfaceWidth) / float(points) : 1.0f;
    const float sy = pointsHigh > 0 ? float(viewport_.surfaceHeight) / float(pointsHigh) : 1.0f;
    const float px = x * sx, pyFromTop = y * sy;
    return {px - float(viewport_.x), float(viewport_.surfaceHeight) - pyFromTop - float(viewport_.y)};
}

engine::Vector2 GameWindow::FromTouch(float x, float y) const {
    const float px = x * float(viewport_.surfaceWidth), pyFromTop = y * float(viewport_.surfaceHeight);
    return {px - float(viewport_.x), float(viewport_.surfaceHeight) - pyFromTop - float(viewport_.y)};
}

engine::Vector2 GameWindow::Clamped(engine::Vector2 p) const {
    return {std::clamp(p.x, 0.0f, float(viewport_.width)), std::clamp(p.y, 0.0f, float(viewport_.height))};
}

bool GameWindow::InGame(engine::Vector2 p) const {
    return p.x >= 0 && p.y >= 0 && p.x <= float(viewport_.width) && p.y <= float(viewport_.height);
}

int GameWindow::FingerId(SDL_FingerID finger, bool create) {
    if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
    if (!create) return -1;
    // The lowest id free, as a phone numbers its touches; 0 also drives the mouse button.
    int id = 0;
    while ((id == 0 && mouseHeld_) || FingerUses(id) || Pending(id)) ++id;
    fingers_[finger] = id;
    return id;
}

bool GameWindow::Pending(int id) const {
    for (const auto& [pending, at] : pendingReleases_)
        if (pending == id) return true;
    return false;
}

void GameWindow::Press(int id, engine::Vector2 at) {
    pressedThisFrame_.insert(id);
    if (id == 0)
        engine_->input().PointerDown(at);
    else
        engine_->input().TouchEvent({id, at, engine::TouchPhase::Began});
}

void GameWindow::Release(int id, engine::Vector2 at) {
    if (pressedThisFrame_.contains(id))
        pendingReleases_.emplace_back(id, at);
    else
        DeliverRelease(id, at);
}

void GameWindow::DeliverRelease(int id, engine::Vector2 at) {
    if (id == 0)
        engine_->input().PointerUp(at);
    else
        engine_->input().TouchEvent({id, at, engine::TouchPhase::Ended});
}

void GameWindow::DeliverPendingReleases() {
    for (const auto& [id, at] : pendingReleases_) DeliverRelease(id, at);
    pendingReleases_.clear();
}

bool GameWindow::FingerUses(int id) const {
    for (const auto& [finger, used] : fingers_)
        if (used == id) return true;
    return false;
}

void GameWindow::ReleaseEverything() {
    engine::Input& input = engine_->input();
    DeliverPendingReleases();
    if (mouseHeld_) input.PointerUp(mouseAt_);
    mouseHeld_ = false;
    for (const auto& [finger, id] : fingers_) {
        if (id == 0)
            input.PointerUp(mouseAt_);
        else
            input.TouchEvent({id, mouseAt_, engine::TouchPhase::Canceled});
    }
    fingers_.clear();
    for (const auto& key : keysHeld_) input.KeyUp(key);
    keysHeld_.clear();
}

void GameWindow::Handle(const SDL_Event& event) {
    engine::Input& input = engine_->input();
    switch (event.type) {
        case SDL_QUIT:
            running_ = false;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                event.window.event == SDL_WINDOWEVENT_RESIZED)
                UpdateViewport();
            else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                ReleaseEverything();
            else if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                running_ = false;
            break;
        case SDL_KEYDOWN: {
            if (event.key.keysym.sym == SDLK_q && (event.key.keysym.mod & KMOD_CTRL)) {
                running_ = false;
                break;
            }
            if (event.key.repeat) break;
            const std::string name = KeyName(event.key.keysym.sym);
            input.KeyDown(name);
            keysHeld_.insert(name);
            break;
        }
        case SDL_KEYUP: {
            const std::string name = KeyName(event.key.keysym.sym);
            input.KeyUp(name);
            keysHeld_.erase(name);
            break;
        }
        case SDL_MOUSEBUTTONDOWN: {
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            const engine::Vector2 p = FromWindow(float(event.button.x), float(event.button.y));
            // A press on the letterbox bars is not a touch of the game.
            if (!InGame(p) || mouseHeld_ || FingerUses(0) || Pending(0)) break;
            mouseAt_ = p;
            mouseHeld_ = true;
            Press(0, p);
            break;
        }
        case SDL_MOUSEMOTION: {
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            mouseAt_ = Clamped(FromWindow(float(event.motion.x), float(event.motion.y)));
            input.PointerMove(mouseAt_);
            break;
        }
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                !mouseHeld_)
                break;
            mouseAt_ = Clamped(FromWindow(float(event.button.x), float(event.button.y)));
            mouseHeld_ = false;
            Release(0, mouseAt_);
            break;
        }
        case SDL_FINGERDOWN: {
            const engine::Vector2 p = FromTouch(event.tfinger.x, event.tfinger.y);
            if (!InGame(p)) break;
            Press(FingerId(event.tfinger.fingerId, true), p);
            break;
        }
        case SDL_FINGERMOTION: {
            const int id = FingerId(event.tfinger.fingerId, false);
            if (id < 0) break;
            const engine::Vector2 p = Clamped(FromTouch(event.tfinger.x, event.tfinger.y));
            if (id == 0)
                input.PointerMove(p);
            else
                input.TouchEvent({id, p, engine::TouchPhase::Moved});
            break;
        }
        case SDL_FINGERUP: {
            const int id = FingerId(event.tfinger.fingerId, false);
            if (id < 0) break;
            fingers_.erase(event.tfinger.fingerId);
            Release(id, Clamped(FromTouch(event.tfinger.x, event.tfinger.y)));
            break;
        }
        default:
            break;
    }
}

void GameWindow::Pace(Clock::time_point frameStart) {
    // With vsync the swap already waited; without it (some X servers) the clock keeps the rate.
    const double spent = std::chrono::duration<double>(Clock::now() - frameStart).count();
    const double left = refreshSeconds_ - spent;
    if (left > 0.001) SDL_Delay(Uint32(left * 1000.0));
}

void GameWindow::Report(double frameSeconds, double workSeconds, double swapSeconds) {
    ++statFrames_;
    statFrame_ += frameSeconds;
    statWork_ += workSeconds;
    statSwap_ += swapSeconds;
    const auto now = Clock::now();
    if (now - statSince_ < std::chrono::seconds(1)) return;
    const double n = statFrames_;
    char line[160];
    std::snprintf(line, sizeof line,
                  "%.0f fps  frame %.1f ms  update+draw %.1f ms  present %.1f ms  %d draw calls",
                  n / std::chrono::duration<double>(now - statSince_).count(), statFrame_ / n * 1000.0,
                  statWork_ / n * 1000.0, statSwap_ / n * 1000.0, renderer_->drawCalls());
    std::printf("%s\n", line);
    std::fflush(stdout);
    renderer_->SetDeveloperText(line);
    statFrames_ = 0;
    statFrame_ = statWork_ = statSwap_ = 0;
    statSince_ = now;
}

int GameWindow::Run() {
    if (const int failed = Open()) return failed;
    try {
        engine_ = OpenSession(options_, assets_);
    } catch (const engine::SceneError& e) {
        std::cerr << "ragdoll-arena: " << e.what() << '\n';
        return 2;
    }
    // Sound through the speakers; with no sound device the mixer falls back to the silent clock.
    engine::Audio& audio = engine_->Get<engine::Audio>();
    audio.SetSoundFolder(assets_ / "sounds");
    audio.SetBackend(engine::SdlMixerAudio::Open());
    try {
        renderer_ = &engine_->Get<engine::gl::Renderer>();
    } catch (const std::exception& e) {
        std::cerr << "ragdoll-arena: the renderer cannot start: " << e.what() << '\n';
        return 1;
    }
    renderer_->SetSpriteFolder(assets_ / "sprites");
    UpdateViewport();

    auto last = Clock::now();
    float dt = float(refreshSeconds_);
    while (running_) {
        const auto frameStart = Clock::now();
        DeliverPendingReleases();
        SDL_Event event;
        while (SDL_PollEvent(&event)) Handle(event);
        if (!running_) break;
        engine_->Frame(dt);
        pressedThisFrame_.clear();
        const auto drawn = Clock::now();
        SDL_GL_SwapWindow(window_);
        const auto shown = Clock::now();
        Pace(frameStart);

        const auto now = Clock::now();
        const double frameSeconds = std::chrono::duration<double>(now - last).count();
        last = now;
        dt = std::min(float(frameSeconds), kMaxFrameSeconds);
        if (options_.dev)
            Report(frameSeconds, std::chrono::duration<double>(drawn - frameStart).count(),
                   std::chrono::duration<double>(shown - drawn).count());
    }
    engine_->prefs().Commit();
    return 0;
}

}  // namespace

int RunWindowed(const Options& options, const std::filesystem::path& assets) {
    GameWindow window(options, assets);
    return window.Run();
}

}  // namespace app
