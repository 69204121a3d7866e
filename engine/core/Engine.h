#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Subsystem.h"
#include "engine/core/Task.h"
#include "engine/core/Time.h"

namespace engine {

class Input;
class Prefs;

struct ScreenSize {
    int width = 1080;
    int height = 1920;
};

// One running game: the scene, the clock, randomness and the subsystems (input and the preferences
// store among them). The most recently constructed engine is the current one that game code reaches.
//
// A frame: input (and interface events) → fixed steps (accumulated at the fixed delta; each: fixed-step
// handlers → physics step → contact handlers) → frame handlers → delayed tasks → tweens → animation →
// late-frame handlers → render → deferred destruction → end of frame (input, then the frame's
// preferences handed to the store's writer).
class Engine {
  public:
    explicit Engine(uint32_t seed = 1, std::string sceneName = "Main");
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    Scene& scene() { return *scene_; }
    const Time& time() const { return time_; }
    void SetTimeScale(float scale) { time_.timeScale = scale < 0 ? 0 : scale; }
    void SetFixedDeltaTime(float dt) { time_.fixedDeltaTime = dt; }
    Random& random() { return random_; }
    // Input, a subsystem at the frame's edge; defined with it (engine/input), so this layer needs
    // nothing of it.
    Input& input();
    TaskScheduler& tasks() { return *tasks_; }
    ScreenSize screen() const { return screen_; }
    void SetScreen(ScreenSize size) { screen_ = size; }
    // Developer keys and tools act only in developer mode (--dev): some of them wipe the save.
    bool developerMode() const { return developerMode_; }
    void SetDeveloperMode(bool on) { developerMode_ = on; }

    // The preferences store; an in-memory one until the application installs its own. Kept by a
    // subsystem at the frame's edge and defined with it (engine/prefs).
    Prefs& prefs();
    void SetPrefs(std::unique_ptr<Prefs> prefs);

    // The subsystem of type T, created on first use as T(Engine&).
    template <class T>
    T& Get() {
        for (auto& [type, system] : subsystems_)
            if (type == typeid(T)) return static_cast<T&>(*system);
        auto created = std::make_unique<T>(*this);
        T& ref = *created;
        subsystems_.emplace_back(typeid(T), std::move(created));
        return ref;
    }
    template <class T>
    T* Find() {
        for (auto& [type, system] : subsystems_)
            if (type == typeid(T)) return static_cast<T*>(system.get());
        return nullptr;
    }

    // Activates the scene if needed and runs one frame of `dt` real seconds.
    void Frame(float dt);

  private:
    enum class Edges { Skip, Only, Include };
    template <class F>
    void EachSubsystem(F&& call, Edges edges = Edges::Include) {
        // Subsystems created during a stage join at the next one.
        for (size_t i = 0; i < subsystems_.size(); ++i) {
            Subsystem& s = *subsystems_[i].second;
            if ((edges == Edges::Skip && s.AtFrameEdge()) || (edges == Edges::Only && !s.AtFrameEdge()))
                continue;
            call(s);
        }
    }

    Time time_;
    Random random_;
    ScreenSize screen_;
    bool developerMode_ = false;
    Subsystem* input_ = nullptr;  // found once: they are read many times a frame
    Subsystem* prefsStage_ = nullptr;
    std::unique_ptr<TaskScheduler> tasks_;
    std::vector<std::pair<std::type_index, std::unique_ptr<Subsystem>>> subsystems_;
    std::unique_ptr<Scene> scene_;  // last member: unloads first, while everything else is alive
    double fixedAccumulator_ = 0;
    Engine* previous_ = nullptr;
};

}  // namespace engine
