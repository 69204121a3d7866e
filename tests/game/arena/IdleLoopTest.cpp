#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/arena/AICtrl.h"
#include "game/arena/BaseRangeTrigger.h"
#include "game/arena/PlayerController.h"
#include "game/economy/CoinManager.h"
#include "game/framework/GameManager.h"
#include "game/framework/LPoolManager.h"
#include "tests/game/MainSceneFixture.h"

namespace game::test {
namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kFramesPerSecond = 60;

// The slots in the scene's slot order: the close ring, then the remote ring.
constexpr std::array<const char*, 10> kSlots = {
    "UpperLeftPoint",       "UpperRightPoint",       "DownLeftPoint",      "DownRightPoint",
    "RemoteUpperLeftPoint", "RemoteUpperRightPoint", "RemoteLeftMidPoint", "RemoteRightMidPoint",
    "RemoteDownLeftPoint",  "RemoteDownRightPoint"};

// What one worker paid per hit, by the template it was cloned from.
const std::map<std::string, float> kMoney = {{"AIBaseballBit", 2}, {"AIAxe", 5},       {"AIKnife", 12},
                                             {"AICleaver", 30},    {"AIShuriken", 70}, {"AIShurikenBig", 160},
                                             {"AIRevolver", 400}};

struct Payment {
    long long frame;
    std::string text;
};

// Watches a running game frame by frame from the outside: the attacks of every worker (its clock
// jumps back up to the interval), every "+" text the pool shows, and where each thrown weapon is.
class IdleWatch {
  public:
    explicit IdleWatch(engine::Scene& scene) : scene_(scene) {
        scene.ForEachObject([&](engine::GameObject& object) {
            auto* worker = object.GetComponent<AICtrl>();
            if (!worker || !object.activeInHierarchy()) return;
            workers_.push_back({worker, object.name, worker->time, {}});
            if (auto* thrower = dynamic_cast<AIBaseRange*>(worker)) throwers_.push_back({thrower});
        });
        texts_ = &scene.Find("UI/PoolAddMoneyText")->transform();
    }

    struct Worker {
        engine::Ref<AICtrl> ctrl;
        std::string kind;
        float lastTime;
        std::vector<long long> attacks;
    };
    // A thrown weapon's longest stays in flight and stuck in the body, in frames.
    struct Thrower {
        engine::Ref<AIBaseRange> ctrl;
        bool thrown = false;
        int flying = 0, stuck = 0, longestFlight = 0, longestStuck = 0;
        int shownInHandAfterThrow = 0;  // frames a bullet was visible in the hand after its first shot
        int stuckOffTheBody = 0;        // frames spent under anything but the hand, a target or a body part
    };

    void AfterFrame() {
        const long long frame = scene_.engine().time().frameCount;
        for (Worker& w : workers_) {
            if (w.ctrl->time > w.lastTime) w.attacks.push_back(frame);
            w.lastTime = w.ctrl->time;
        }
        const auto& clones = texts_->children();
        shown_.resize(clones.size(), false);
        for (size_t i = 0; i < clones.size(); ++i) {
            const bool active = clones[i]->gameObject().activeSelf();
            if (active && !shown_[i])
                payments_.push_back({frame, clones[i]->gameObject().GetComponent<engine::Text>()->text});
            shown_[i] = active;
        }
        for (Thrower& t : throwers_) Classify(t);
    }

    const std::vector<Worker>& workers() const { return workers_; }
    const std::vector<Thrower>& throwers() const { return throwers_; }
    const std::vector<Payment>& payments() const { return payments_; }
    // The payments whose text is "+" and the amount (ratio 1).
    int PaymentsOf(float amount) const {
        const std::string text = "+" + std::to_string(static_cast<int>(amount));
        return static_cast<int>(std::count_if(payments_.begin(), payments_.end(),
                                              [&](const Payment& p) { return p.text == text; }));
    }
    double Shown() const {
        double sum = 0;
        for (const Payment& p : payments_) sum += std::stod(p.text.substr(1));
        return sum;
    }

  private:
    void Classify(Thrower& t) {
        AIBaseRange& ctrl = *t.ctrl;
        engine::GameObject& weapon = ctrl.weapon->gameObject();
        engine::Transform* parent = ctrl.weapon->parent();
        const auto& points = PlayerController::instance->Pointlist;
        const bool active = weapon.activeSelf();
        const bool inHand = parent == ctrl.ParentWeapom.get();
        const bool flying = active && std::any_of(points.begin(), points.end(),
                                                  [&](const auto& p) { return p.get() == parent; });
        const bool stuck = active && !flying && parent && parent->gameObject().layer == 6;
        if (flying) t.thrown = true;
        t.flying = flying ? t.flying + 1 : 0;
        t.stuck = stuck ? t.stuck + 1 : 0;
        t.longestFlight = std::max(t.longestFlight, t.flying);
        t.longestStuck = std::max(t.longestStuck, t.stuck);
        if (t.thrown && active && inHand && weapon.name == "Ball") ++t.shownInHandAfterThrow;
        if (active && !inHand && !flying && !stuck) ++t.stuckOffTheBody;
    }

    engine::Scene& scene_;
    std::vector<Worker> workers_;
    std::vector<Thrower> throwers_;
    engine::Transform* texts_;
    std::vector<bool> shown_;
    std::vector<Payment> payments_;
};

class IdleLoopTest : public MainSceneTest {
  protected:
    void Run(IdleWatch& watch, int seconds) {
        for (int i = 0; i < seconds * kFramesPerSecond; ++i) {
            Frames(1, kFrame);
            watch.AfterFrame();
        }
    }
    // Handler failures, and the animators' complaints about their data (a missing controller,
    // trigger or event receiver).
    static std::vector<std::string> Failures() {
        std::vector<std::string> lines;
        for (const auto& line : engine::Log::Lines())
            if (line.level == engine::Log::Level::Error || line.text.starts_with("Animator on "))
                lines.push_back(line.text);
        return lines;
    }
    // Every pool still holds just the clones it made at start.
    void ExpectNoPoolGrew() {
        auto* service = Object("Services").GetComponent<LPoolManager>();
        ASSERT_NE(service, nullptr);
        for (const Pool& pool : service->pools)
            EXPECT_EQ(pool.runTimeSize(), pool.size) << "pool " << pool.Template()->name << " grew";
    }
    void ExpectBalanceIsWhatWasShown(const IdleWatch& watch) {
        EXPECT_GT(CoinManager::coin, 0);
        EXPECT_DOUBLE_EQ(CoinManager::coin, watch.Shown());
        EXPECT_EQ(prefs().GetFloat("MainTotalMoney", -1), static_cast<float>(CoinManager::coin));
    }
};

TEST_F(IdleLoopTest, AFreshGameLeftAloneEarnsFromItsBatOnEverySwing) {
    Start();
    IdleWatch watch(scene());
    ASSERT_EQ(watch.workers().size(), 1u);
    const auto& bat = watch.workers()[0];
    EXPECT_EQ(bat.kind, "AIBaseballBit");
    Run(watch, 120);

    // Its clock: once every IntervalTime plus the one to two frames the clock needs to run out.
    const float interval = GameManager::instance->IntervalTime;
    const int period = static_cast<int>(interval / kFrame + 0.5f);
    ASSERT_GE(bat.attacks.size(), 90u);
    EXPECT_EQ(bat.attacks.front(), 2) << "the first attack comes on the worker's second frame";
    for (size_t i = 1; i < bat.attacks.size(); ++i) {
        const long long gap = bat.attacks[i] - bat.attacks[i - 1];
        EXPECT_TRUE(gap == period + 1 || gap == period + 2)
            << "attack " << i << " came " << gap << " frames after";
    }

    // Each swing paid exactly once, from a contact while the swing was under way (its clip lasts 0.75 s).
    const auto& payments = watch.payments();
    for (size_t i = 0; i + 1 < bat.attacks.size(); ++i) {
        std::vector<long long> paid;
        for (const Payment& p : payments)
            if (p.frame >= bat.attacks[i] && p.frame < bat.attacks[i + 1])
                paid.push_back(p.frame - bat.attacks[i]);
        ASSERT_EQ(paid.size(), 1u) << "swing " << i;
        EXPECT_LE(paid[0], 45) << "swing " << i << " paid after the swing ended";
        EXPECT_EQ(payments[i].text, "+2");
    }
    ExpectBalanceIsWhatWasShown(watch);
    ExpectNoPoolGrew();
    EXPECT_EQ(Failures(), std::vector<std::string>{});
}

TEST_F(IdleLoopTest, EveryWorkerKindPaysAndEveryWeaponComesBack) {
    const std::array<int, 10> levels = {0, 0, 1, 1, 2, 3, 4, 5, 6, 6};
    Start([&](engine::Prefs& store) {
        for (size_t i = 0; i < kSlots.size(); ++i) store.SetInt(kSlots[i], levels[i]);
    });
    IdleWatch watch(scene());
    ASSERT_EQ(watch.workers().size(), 10u);
    ASSERT_EQ(watch.throwers().size(), 4u);
    Run(watch, 300);

    // Per kind: at most one payment per attack, and nearly every attack pays. The last second's
    // attacks may still be under way.
    const long long end = engine().time().frameCount;
    std::map<std::string, int> attacks, finished;
    for (const auto& w : watch.workers()) {
        attacks[w.kind] += static_cast<int>(w.attacks.size());
        finished[w.kind] += static_cast<int>(std::count_if(
            w.attacks.begin(), w.attacks.end(), [&](long long f) { return f < end - kFramesPerSecond; }));
    }
    ASSERT_EQ(attacks.size(), kMoney.size());
    for (const auto& [kind, money] : kMoney) {
        const int paid = watch.PaymentsOf(money);
        EXPECT_LE(paid, attacks[kind]) << kind << " paid more than once for an attack";
        EXPECT_GE(paid, finished[kind] * 9 / 10) << kind << " missed too often";
        EXPECT_GT(finished[kind], 150) << kind;
    }
    EXPECT_EQ(static_cast<int>(watch.payments().size()), [&] {
        int sum = 0;
        for (const auto& [kind, money] : kMoney) sum += watch.PaymentsOf(money);
        return sum;
    }()) << "every text shows one of the workers' payments";

    // Thrown weapons: a flight ends in the body within its 0.2 s (plus the frames it takes to report
    // the entry), a weapon stuck in the body hides 0.7 s later, and a bullet is never seen in the hand.
    for (const auto& t : watch.throwers()) {
        const std::string& name = t.ctrl->gameObject().name;
        EXPECT_TRUE(t.thrown) << name;
        EXPECT_LE(t.longestFlight, 16) << name;
        EXPECT_GE(t.longestStuck, 40) << name;
        EXPECT_LE(t.longestStuck, 43) << name;
        EXPECT_EQ(t.shownInHandAfterThrow, 0) << name;
        EXPECT_EQ(t.stuckOffTheBody, 0) << name;
    }
    ExpectBalanceIsWhatWasShown(watch);
    ExpectNoPoolGrew();
    EXPECT_EQ(Failures(), std::vector<std::string>{});
}

}  // namespace
}  // namespace game::test
