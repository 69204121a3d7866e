#include "app/simulate/Simulation.h"

#include <cmath>

#include "app/Session.h"
#include "app/simulate/GameProbe.h"
#include "app/simulate/ShopReader.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/ScreenLocator.h"
#include "engine/scene/SceneLoader.h"

namespace app::simulate {

namespace {

constexpr int kFramesPerSecond = 60;
// A player glances at the shop four times a second, not every frame.
constexpr int kLookEveryFrames = 15;
// Tried in order: the second is pressed when the first is missing or off the screen.
constexpr const char* kTapTargets[] = {"Character/Hips", "Character"};

// One finger: down in one frame, up in the next, as a quick tap or click lands.
class Finger {
  public:
    explicit Finger(engine::Engine& engine) : engine_(&engine) {}
    // Down, or lifting this frame: a finger goes down or up at most once a frame.
    bool Busy() const { return down_ || justReleased_; }
    void BeginFrame() {
        if (!down_) return;
        engine_->input().PointerUp(at_);
        down_ = false;
        justReleased_ = true;
    }
    // Whether the finger lifts off a UI element this frame: the frame its click lands in.
    bool ClickLands() const { return justReleased_ && kind_ == engine::ScreenLocator::Kind::UiElement; }
    // False when busy, or when the object is missing or off the screen.
    bool Press(engine::ScreenLocator::Kind kind, const std::string& path) {
        if (Busy()) return false;
        engine::GameObject* object = engine_->scene().Find(path);
        if (!object) return false;
        const auto point = engine::ScreenLocator::Find(kind, *engine_, *object);
        if (!point) return false;
        at_ = *point;
        kind_ = kind;
        engine_->input().PointerDown(at_);
        down_ = true;
        return true;
    }
    void EndFrame() { justReleased_ = false; }

  private:
    engine::Engine* engine_;
    engine::Vector2 at_{0, 0};
    engine::ScreenLocator::Kind kind_ = engine::ScreenLocator::Kind::UiElement;
    bool down_ = false;
    bool justReleased_ = false;
};

Options SessionOptions(const RunSettings& settings, const std::filesystem::path& dataDir) {
    Options options;
    options.headless = true;
    options.seed = settings.seed;
    options.scene = settings.scene;
    options.dataDir = dataDir;
    return options;
}

}  // namespace

void CheckRunSettings(const RunSettings& settings, const std::filesystem::path& assets) {
    engine::Engine engine(settings.seed);
    engine::LoadScene(engine.scene(), ScenePath(settings.scene, assets), assets / "templates");
    ApplySceneOverrides(engine.scene(), settings.overrides);
    // Built and dropped at once: a scene without what they read makes their constructors throw.
    ShopReader reader(engine.scene());
    GameProbe probe(engine.scene());
}

RunResult RunSimulation(const RunSettings& settings, const std::filesystem::path& assets,
                        const std::filesystem::path& dataDir, const std::function<void(double)>& onMinute) {
    auto engine = OpenSession(SessionOptions(settings, dataDir), assets);
    ApplySceneOverrides(engine->scene(), settings.overrides);
    const ShopReader reader(engine->scene());
    const GameProbe probe(engine->scene());
    Policy policy(settings.policy, settings.tapsPerSecond);
    Finger finger(*engine);
    IncomeMeter income;

    RunResult result;
    result.weaponNames = probe.weaponNames();
    const auto frames = static_cast<long long>(std::llround(settings.minutes * 60 * kFramesPerSecond));
    const float dt = 1.0f / kFramesPerSecond;
    for (long long frame = 0; frame < frames; ++frame) {
        finger.BeginFrame();
        const double time = static_cast<double>(frame) / kFramesPerSecond;
        // Frame 0 starts the scene; the shop has its prices from frame 1 on.
        if (frame > 0 && frame % kLookEveryFrames == 0 && !finger.Busy())
            if (const auto click = policy.ChooseClick(reader.Read()))
                finger.Press(engine::ScreenLocator::Kind::UiElement, *click);
        if (frame > 0 && !finger.Busy() && policy.TapDue(time))
            for (const char* target : kTapTargets)
                if (finger.Press(engine::ScreenLocator::Kind::WorldObject, target)) break;
        // The shop around a click's frame tells what, if anything, it bought.
        const bool click = finger.ClickLands();
        ShopState before;
        if (click) before = probe.ReadShop();
        engine->Frame(dt);
        if (click)
            for (Purchase& purchase : PurchasesBetween(before, probe.ReadShop(), result.weaponNames)) {
                purchase.frame = frame;
                purchase.time = static_cast<double>(frame + 1) / kFramesPerSecond;
                result.purchases.push_back(std::move(purchase));
            }
        finger.EndFrame();

        const long long second = frame / kFramesPerSecond;
        income.Frame(probe.balance(), second);
        if ((frame + 1) % kFramesPerSecond == 0) {
            Sample sample = probe.Read();
            sample.time = static_cast<double>(second + 1);
            sample.incomePerMinute = income.PerMinute(second + 1);
            result.timeline.push_back(std::move(sample));
        }
        if (onMinute && (frame + 1) % (60 * kFramesPerSecond) == 0)
            onMinute(static_cast<double>(frame + 1) / (60.0 * kFramesPerSecond));
    }
    return result;
}

}  // namespace app::simulate
