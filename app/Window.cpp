#include "app/Window.h"

#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include "app/Lifecycle.h"
#include "app/PointerMap.h"
#include "app/QuitSignals.h"
#include "app/SaveAtExit.h"
#include "app/Session.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SdlMixerAudio.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/HapticDeviceChoice.h"
#include "engine/platform/Haptics.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/gl/Renderer.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

// 540 by 960 is exactly 9:16, the shape the game is letterboxed to, so an unresized window has no
// bars.
constexpr int kDefaultWidth = 540;
constexpr int kDefaultHeight = 960;
// A frame that took longer than this (a stall, a dragged window) counts as this long, so the
// game does not leap.
constexpr float kMaxFrameSeconds = 0.1f;

// Prints the reason and returns the exit status, so a failing step in Open can report and leave in
// one statement.
int NoWindow(const std::string& why) {
    std::cerr << "ragdoll-arena: cannot open a window (" << why
              << "); run with --headless to play without one\n";
    return 2;
}

// Key names as the input layer knows them: lower case, "space", "escape", "return", "left shift".
std::string KeyName(SDL_Keycode key) {
    // SDL capitalises names, as in "Left Shift". The cast below matters because std::tolower is
    // undefined for negative char values, which bytes of non-ASCII key names can be.
    std::string name = SDL_GetKeyName(key);
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// SDL's right and middle buttons as the input layer numbers them; 0 for any other button.
int OtherButton(Uint8 button) {
    // The left button falls through to 0 as well: callers read 0 as "not mine" and then test for
    // the left button themselves.
    if (button == SDL_BUTTON_RIGHT) return 1;
    if (button == SDL_BUTTON_MIDDLE) return 2;
    return 0;
}

}  // namespace

class WindowedGame::Impl {
  public:
    Impl(const Options& options, const std::filesystem::path& assets) : options_(options), assets_(assets) {}
    ~Impl() { Close(); }

    int Start();
    bool Step();
    void Rest() { last_ = Clock::now(); }
    engine::Engine& engine() { return *engine_; }
    const Letterbox& letterbox() const { return pointers_->letterbox(); }

  private:
    int Open();
    void Close();
    void UpdateViewport();
    void Handle(const SDL_Event& event);
    void ReleaseEverything();
    void Pace(Clock::time_point frameStart);
    void Report(double frameSeconds, double workSeconds, double swapSeconds);

    const Options options_;
    std::filesystem::path assets_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<engine::Engine> engine_;
    engine::gl::Renderer* renderer_ = nullptr;
    std::optional<PointerMap> pointers_;
    bool sdlStarted_ = false;
    bool running_ = true;
    std::set<std::string> keysHeld_;
    std::set<int> otherButtonsHeld_;  // right (1) and middle (2)
    double refreshSeconds_ = 1.0 / 60.0;
    Clock::time_point last_;
    float dt_ = 1.0f / 60.0f;

    // Developer statistics over the last second.
    int statFrames_ = 0;
    // Sums of seconds, divided by statFrames_ only when the line is printed.
    double statFrame_ = 0, statWork_ = 0, statSwap_ = 0;
    Clock::time_point statSince_ = Clock::now();
};

int WindowedGame::Impl::Open() {
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // Touches arrive as touches and the mouse as the mouse: no synthesised doubles either way.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Only the display servers the environment names: SDL would otherwise fall back to an
    // invisible off-screen driver and run a game nobody sees. A page has its canvas.
#ifdef __EMSCRIPTEN__
    const bool chosen = true;
#else
    const bool chosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
#endif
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
#ifdef __EMSCRIPTEN__
    // The canvas fills the page; SDL keeps it at the page's size (times the pixel ratio) from here.
    double cssWidth = 0, cssHeight = 0;
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) == EMSCRIPTEN_RESULT_SUCCESS &&
        cssWidth >= 1 && cssHeight >= 1) {
        width = int(cssWidth);
        height = int(cssHeight);
    }
#else
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        const double fit = std::min({1.0, usable.w * 0.95 / width, usable.h * 0.9 / height});
        width = std::max(90, int(width * fit));
        height = std::max(160, int(height * fit));
    }
#endif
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

void WindowedGame::Impl::Close() {
    if (engine_) SaveAtExit(*engine_);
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

void WindowedGame::Impl::UpdateViewport() {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    const Letterbox box = FitPortrait(width, height);
    int points = 0, pointsHigh = 0;
    SDL_GetWindowSize(window_, &points, &pointsHigh);
    pointers_->SetSurface(box, points, pointsHigh);
    renderer_->SetViewport({box.surfaceWidth, box.surfaceHeight, box.x, box.y, box.width, box.height});
    // The game's screen is the letterboxed area, so layout and taps see a 9:16 phone.
    engine_->SetScreen({std::max(box.width, 1), std::max(box.height, 1)});
}

void WindowedGame::Impl::ReleaseEverything() {
    engine::Input& input = engine_->input();
    pointers_->ReleaseAll();
    for (const auto& key : keysHeld_) input.KeyUp(key);
    keysHeld_.clear();
    for (const int button : otherButtonsHeld_) input.MouseButtonUp(button);
    otherButtonsHeld_.clear();
}

void WindowedGame::Impl::Handle(const SDL_Event& event) {
    ForwardLifecycle(event, engine_->Get<engine::AppLifecycle>(), options_.report ? stdout : nullptr);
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
            if (event.button.which == SDL_TOUCH_MOUSEID) break;
            if (const int other = OtherButton(event.button.button)) {
                input.MouseButtonDown(other);
                otherButtonsHeld_.insert(other);
                break;
            }
            if (event.button.button != SDL_BUTTON_LEFT) break;
            pointers_->MouseDown(float(event.button.x), float(event.button.y));
            break;
        }
        case SDL_MOUSEMOTION: {
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            pointers_->MouseMove(float(event.motion.x), float(event.motion.y));
            break;
        }
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) break;
            if (const int other = OtherButton(event.button.button)) {
                input.MouseButtonUp(other);
                otherButtonsHeld_.erase(other);
                break;
            }
            if (event.button.button != SDL_BUTTON_LEFT) break;
            pointers_->MouseUp(float(event.button.x), float(event.button.y));
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
            // Some systems report the wheel turned the other way round ("natural" scrolling).
            const float notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.preciseY
                                                                                  : event.wheel.preciseY;
            input.MouseWheel(notches);
            break;
        }
        case SDL_FINGERDOWN:
            pointers_->FingerDown(event.tfinger.fingerId, event.tfinger.x, event.tfinger.y);
            break;
        case SDL_FINGERMOTION:
            pointers_->FingerMove(event.tfinger.fingerId, event.tfinger.x, event.tfinger.y);
            break;
        case SDL_FINGERUP:
            pointers_->FingerUp(event.tfinger.fingerId, event.tfinger.x, event.tfinger.y);
            break;
        default:
            break;
    }
}

void WindowedGame::Impl::Pace(Clock::time_point frameStart) {
    // With vsync the swap already waited; without it (some X servers) the clock keeps the rate.
    const double spent = std::chrono::duration<double>(Clock::now() - frameStart).count();
    const double left = refreshSeconds_ - spent;
    if (left > 0.001) SDL_Delay(Uint32(left * 1000.0));
}

void WindowedGame::Impl::Report(double frameSeconds, double workSeconds, double swapSeconds) {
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
    if (options_.report) {
        std::printf("%s\n", line);
        std::fflush(stdout);
    }
    if (options_.dev) renderer_->SetDeveloperText(line);
    statFrames_ = 0;
    statFrame_ = statWork_ = statSwap_ = 0;
    statSince_ = now;
}

int WindowedGame::Impl::Start() {
    if (const int failed = Open()) return failed;
    engine_ = OpenSessionOrSayWhy(options_, assets_);
    if (!engine_) return 2;
    // Sound through the speakers; with no sound device the mixer falls back to the silent clock.
    engine::Audio& audio = engine_->Get<engine::Audio>();
    audio.SetSoundFolder(assets_ / "sounds");
    std::string whySilent;
    audio.SetBackend(engine::SdlMixerAudio::Open(&whySilent));
    // Through the log, so the log file keeps them too.
    if (!whySilent.empty()) engine::Log::Warning("no sound device (" + whySilent + "); playing silently");
    try {
        renderer_ = &engine_->Get<engine::gl::Renderer>();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("the renderer cannot start: ") + e.what());
        return 1;
    }
    renderer_->SetSpriteFolder(assets_ / "sprites");
    // Just below the frame-rate text (272 of the 1920 reference units; the game keeps 9:16), where
    // it covers neither the counters nor the money texts.
    renderer_->SetDeveloperTextTop(272.0f / 1920.0f);
    pointers_.emplace(engine_->input());
    UpdateViewport();
    engine_->Get<engine::Haptics>().SetDevice(engine::ChooseHapticDevice(engine::HapticHost::Window));
    last_ = Clock::now();
    dt_ = float(refreshSeconds_);
    return 0;
}

bool WindowedGame::Impl::Step() {
    const auto frameStart = Clock::now();
    pointers_->BeginFrame();
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event);
    if (!running_ || QuitSignal()) return false;
    engine_->Frame(dt_);
    pointers_->EndFrame();
    const auto drawn = Clock::now();
    SDL_GL_SwapWindow(window_);
    const auto shown = Clock::now();
#ifndef __EMSCRIPTEN__
    Pace(frameStart);  // a browser paces its frames itself
#endif

    const auto now = Clock::now();
    const double frameSeconds = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    dt_ = std::min(float(frameSeconds), kMaxFrameSeconds);
    if (options_.dev || options_.report)
        Report(frameSeconds, std::chrono::duration<double>(drawn - frameStart).count(),
               std::chrono::duration<double>(shown - drawn).count());
    return true;
}

WindowedGame::WindowedGame(const Options& options, const std::filesystem::path& assets)
    : impl_(std::make_unique<Impl>(options, assets)) {}

WindowedGame::~WindowedGame() = default;

int WindowedGame::Start() {
    return impl_->Start();
}

bool WindowedGame::Step() {
    return impl_->Step();
}

void WindowedGame::Rest() {
    impl_->Rest();
}

engine::Engine& WindowedGame::engine() {
    return impl_->engine();
}

const Letterbox& WindowedGame::letterbox() const {
    return impl_->letterbox();
}

int RunWindowed(const Options& options, const std::filesystem::path& assets) {
    // Ours, not SDL's (which would only post a quit event): the status then tells a signal from a close.
    CatchQuitSignals();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    WindowedGame game(options, assets);
    if (const int failed = game.Start()) return failed;
    while (game.Step()) {
    }
    if (const int signal = QuitSignal()) {
        SayStoppedBySignal(signal, game.engine().time().frameCount);
        return InterruptedStatus(signal);
    }
    return 0;
}

}  // namespace app
