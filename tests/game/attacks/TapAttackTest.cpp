// The player's tap attack on the shipped scene: the tap gate, the three attacks of the factory and
// the weapons' own hits, fed through the engine's input as a finger would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/animation/SkinnedMeshRenderer.h"
#include "engine/camera/Camera.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Haptics.h"
#include "engine/ragdoll/Muscle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/arena/AICtrl.h"
#include "game/arena/PlayerController.h"
#include "game/arena/Weapon.h"
#include "game/attacks/ButtonData.h"
#include "game/attacks/ControlUI.h"
#include "game/attacks/WeaponFactory.h"
#include "game/economy/CoinManager.h"
#include "game/framework/GameManager.h"
#include "game/framework/LPoolManager.h"
#include "game/settings/VibratorManager.h"
#include "tests/game/MainSceneFixture.h"

namespace game::test {
namespace {

// Length of one 60 Hz frame in seconds. It is the default step of Tap and turns frame counts into
// times, so 30 frames read as half a second in the expectations below.
constexpr float kFrame = 1.0f / 60;

// Store keys of the worker slots that NoWorkers empties. A slot left out here would keep its
// worker, whose payments would then mix with the player's.
constexpr const char* kSlots[] = {"UpperLeftPoint",      "UpperRightPoint",      "DownLeftPoint",
                                  "DownRightPoint",      "RemoteUpperLeftPoint", "RemoteUpperRightPoint",
                                  "RemoteLeftMidPoint",  "RemoteRightMidPoint",  "RemoteDownLeftPoint",
                                  "RemoteDownRightPoint"};

// A saved game without workers, so every payment is the player's.
void NoWorkers(engine::Prefs& p) {
    for (const char* slot : kSlots) p.SetInt(slot, -1);
}

// Angle in degrees of the rotation that leads from one orientation to the other. The dot product
// is the cosine of half that angle, hence the factor 2: a dot of 0.5 gives acos 60 degrees and a
// result of 120.
float AngleBetween(const engine::Quaternion& a, const engine::Quaternion& b) {
    // A quaternion and its negation are the same rotation, so the sign is dropped. The cap at 1
    // keeps rounding from pushing the value out of the domain of acos, which would yield NaN.
    const float dot = std::min(1.0f, std::abs(glm::dot(a, b)));
    return 2 * std::acos(dot) * engine::kRad2Deg;
}

// Removes the part of the offset that runs along the ray and measures what is left, which needs a
// unit direction. With the origin at 0, direction +z and p at (3, 4, 10), the remainder is (3, 4,
// 0) and the distance 5. Points behind the origin are measured against the extended line.
float DistanceFromRay(const engine::Ray& ray, const engine::Vector3& p) {
    const engine::Vector3 d = p - ray.origin;
    return glm::length(d - ray.direction * glm::dot(d, ray.direction));
}

// Shared driver for the tap tests. A test first calls Start, optionally with a change to the
// stored game, then picks a weapon and taps; the helpers look objects up in the running scene, so
// they need Start to have run.
class TapAttackTest : public MainSceneTest {
  protected:
    void SetUp() override {
        // What a new run starts with; these live in statics.
        GameManager::weapon = WeaponType::Ball;
        // Static state outlives a scene, so a cooldown or listener left by one test would
        // otherwise reach the next.
        VibratorManager::timer = 0;
        VibratorManager::OnSwitch.clear();
    }
    void TearDown() override {
        MainSceneTest::TearDown();
        // Cleared after the base has torn down, so that nothing registered up to that moment is
        // carried over.
        VibratorManager::OnSwitch.clear();
    }

    engine::Camera& Camera() { return *engine::Camera::Main(engine()); }
    engine::Transform& Part(const std::string& path) { return Object(path).transform(); }
    // Walks by child index, so reordering the children in the scene makes this return a different
    // part without failing here.
    engine::Transform& Chest() {
        return PlayerController::instance->transform().GetChild(2).GetChild(1).GetChild(0);
    }
    // The projected depth is dropped; only the screen x and y are needed for a pointer position.
    engine::Vector2 ScreenOf(const engine::Vector3& world) {
        return engine::Vector2(Camera().WorldToScreenPoint(world));
    }
    // Where a tap at `screen` meets the body, as the factory's body test sees it.
    std::optional<engine::Vector3> BodyPointAt(engine::Vector2 screen, engine::Collider** part = nullptr) {
        engine::Vector3 point;
        // A miss gives an empty result, so callers assert on it before they read the point or the
        // collider. That same check confirms that a test's chosen screen position really lies on,
        // or beside, the body.
        if (!WeaponFactory::CastAtBody(Camera().ScreenPointToRay(screen), point, part)) return std::nullopt;
        return point;
    }
    // The finger goes down before a frame (the frame that takes the tap) and up before the next.
    void Tap(engine::Vector2 screen, float dt = kFrame) {
        engine().input().PointerDown(screen);
        Frames(1, dt);
        // No frame runs after the release, so on return exactly one frame has passed since the
        // press and a test can inspect the state the tap itself produced.
        engine().input().PointerUp(screen);
    }

    // The weapon clones of a pool, wherever they hang now.
    std::vector<engine::GameObject*> Clones(const std::string& name) {
        std::vector<engine::GameObject*> out;
        scene().ForEachObject([&](engine::GameObject& object) {
            // The name alone is not enough, because the weapon bar has objects named Knife and Axe
            // too; the Weapon component tells the clones apart. Hidden clones are included, which
            // lets tests read WeaponMoney from the first one before anything is thrown.
            if (object.name == name && object.GetComponent<Weapon>()) out.push_back(&object);
        });
        return out;
    }
    // Uses the state in the hierarchy, so a clone that hangs on a bone after a hit still counts as
    // shown, while one under a hidden parent does not.
    std::vector<engine::GameObject*> Shown(const std::string& name) {
        std::vector<engine::GameObject*> out;
        for (engine::GameObject* clone : Clones(name))
            if (clone->activeInHierarchy()) out.push_back(clone);
        return out;
    }
    // Counts by component whatever the name, so a test that expects no attack also notices a
    // weapon of an unexpected kind.
    int ShownWeapons() {
        int count = 0;
        scene().ForEachObject([&](engine::GameObject& object) {
            if (object.activeInHierarchy() && object.GetComponent<Weapon>()) ++count;
        });
        return count;
    }
    // Looks at direct children and their own active flag only; whether the holder itself is shown
    // makes no difference.
    int ShownUnder(const std::string& holder) {
        int count = 0;
        for (engine::Transform* child : Object(holder).transform().children())
            if (child->gameObject().activeSelf()) ++count;
        return count;
    }
    // Returns the texts rather than a count, so comparing with a one-element list checks the
    // amount and that a single payment was shown.
    std::vector<std::string> MoneyTexts() {
        std::vector<std::string> out;
        for (engine::Transform* child : Object("UI/PoolAddMoneyText").transform().children())
            if (child->gameObject().activeSelf())
                out.push_back(child->gameObject().GetComponent<engine::Text>()->text);
        return out;
    }
    float SadWeight() { return PlayerController::instance->skinnedMesh->GetBlendShapeWeight(1); }
    // A running total, not a count per tap: tests note it before the tap and compare the
    // difference.
    size_t Vibrations() { return engine().Get<engine::Haptics>().recorder()->totalCalls(); }
    // A fresh game keeps its bat worker; this silences it so the player's payments stand alone.
    void QuietWorkers() {
        // Works on the live scene, so it has to follow Start. NoWorkers, in contrast, edits the
        // store and is handed to Start.
        for (AICtrl* worker : Object("Slots").GetComponentsInChildren<AICtrl>())
            worker->gameObject().SetActive(false);
    }
};

TEST_F(TapAttackTest, OnAFreshGameATapOnTheChestSwingsTheBatPaysItAndKnocksThePart) {
    Start();
    QuietWorkers();
    // Starting a fresh game has replaced the Ball set in SetUp. For this reason tests that want
    // another weapon choose it after Start, not before.
    ASSERT_EQ(GameManager::weapon, WeaponType::BaseballBit);
    const engine::Vector2 at = ScreenOf(Chest().position());
    engine::Collider* part = nullptr;
    const auto hit = BodyPointAt(at, &part);
    ASSERT_TRUE(hit);
    // Pins down which part the tap will strike, since the loosening is checked on the chest below
    // and a ray stopped by an arm would make that check meaningless.
    ASSERT_EQ(&part->gameObject(), &Chest().gameObject());
    const size_t vibrationsBefore = Vibrations();

    Tap(at);
    const auto bats = Shown("BaseballBit");
    ASSERT_EQ(bats.size(), 1u);
    const Weapon& bat = *bats[0]->GetComponent<Weapon>();
    ASSERT_GT(bat.WeaponMoney, 0);
    EXPECT_LT(glm::length(bats[0]->transform().position() - (*hit - bat.offset)), 0.05f)
        << "the bat's handle sits at the struck point minus its offset";
    EXPECT_LT(Chest().GetComponent<engine::Muscle>()->pinWeight, 0.95f) << "the struck part is loosened";

    // Half a second on, the swing is still under way, so the payment is seen while the bat is out.
    Frames(30);
    EXPECT_EQ(CoinManager::coin, bat.WeaponMoney);
    EXPECT_EQ(MoneyTexts(), std::vector<std::string>{"+2"});
    EXPECT_GT(SadWeight(), 0) << "the face turns sad";
    EXPECT_EQ(Vibrations(), vibrationsBefore + 1);

    // Together with the tap frame and the 30 before, this makes 66 frames or 1.1 s.
    Frames(35);  // past the 1 s swing
    EXPECT_TRUE(Shown("BaseballBit").empty()) << "the bat hides when its swing ends";
    EXPECT_EQ(CoinManager::coin, bat.WeaponMoney) << "one swing pays once";
}

// A melee weapon needs a struck point to appear at all, unlike a thrown one, which leaves the
// camera even when it will miss.
TEST_F(TapAttackTest, ABatTapBesideTheBodyShowsNothingAndPaysNothing) {
    Start();
    QuietWorkers();
    const engine::Vector2 at = ScreenOf(Chest().position() + engine::Vector3(1.6f, 0, 0));
    // Guards the premise: should the pose or the camera change so that 1.6 units aside is still on
    // the body, the test stops here instead of failing on the payment.
    ASSERT_FALSE(BodyPointAt(at));
    const size_t vibrationsBefore = Vibrations();
    Tap(at);
    EXPECT_EQ(ShownWeapons(), 0);
    Frames(60);
    EXPECT_EQ(CoinManager::coin, 0);
    EXPECT_EQ(SadWeight(), 0);
    EXPECT_EQ(Vibrations(), vibrationsBefore);
}

// The selected weapon and the paying one differ only for the revolver, whose bullet is a Ball from
// the pool.
struct AttackKind {
    WeaponType weapon;
    const char* payer;  // the pooled weapon whose hit pays
};

// Combined with the seven parts below, these nine kinds give 63 test cases.
constexpr AttackKind kAttackKinds[] = {
    {WeaponType::BaseballBit, "BaseballBit"},
    {WeaponType::Axe, "Axe"},
    {WeaponType::Ball, "Ball"},
    {WeaponType::Knife, "Knife"},
    {WeaponType::Cleaver, "Cleaver"},
    {WeaponType::Shuriken, "Shuriken"},
    {WeaponType::ShurikenBig, "ShurikenBig"},
    {WeaponType::Grenade, "Grenade"},
    {WeaponType::Revolver, "Ball"},
};

// Paths below Character. The last segment also becomes part of the test name, so it has to be
// unique in this list and made of letters, digits or underscores.
constexpr const char* kParts[] = {"Hips/Spine/Chest/Head",
                                  "Hips/Spine/Chest",
                                  "Hips",
                                  "Hips/Spine/Chest/RightUpperArm",
                                  "Hips/Spine/Chest/LeftUpperArm/LeftLowerArm/LeftHand",
                                  "Hips/RightUpperLeg",
                                  "Hips/LeftUpperLeg/LeftLowerLeg"};

class HitTableTest : public TapAttackTest,
                     public ::testing::WithParamInterface<std::tuple<AttackKind, const char*>> {};

TEST_P(HitTableTest, ATapOnThePartPaysTheWeaponsMoneyOnce) {
    const auto [kind, part] = GetParam();
    Start(NoWorkers);
    // Set directly rather than bought, and after Start, which may select a weapon of its own.
    GameManager::weapon = kind.weapon;
    // The expected payment is read from a pooled clone, so changing a weapon's value in the scene
    // needs no change here. Taking the first clone relies on the pool being filled at start.
    const float money = Clones(kind.payer).front()->GetComponent<Weapon>()->WeaponMoney;
    ASSERT_GT(money, 0);
    const engine::Vector2 at = ScreenOf(Part(std::string("Character/") + part).position());
    ASSERT_TRUE(BodyPointAt(at));
    Tap(at);
    Frames(60);
    EXPECT_EQ(CoinManager::coin, money);
    // Another half second gives a second payment from the same hit time to show up.
    Frames(30);
    EXPECT_EQ(CoinManager::coin, money);
}

INSTANTIATE_TEST_SUITE_P(
    KindsAndParts, HitTableTest,
    ::testing::Combine(::testing::ValuesIn(kAttackKinds), ::testing::ValuesIn(kParts)), [](const auto& info) {
        const AttackKind kind = std::get<0>(info.param);
        std::string part = std::get<1>(info.param);
        // Keeps the text after the last slash, so "Hips/Spine/Chest/Head" becomes "Head". For
        // plain "Hips" rfind returns npos, and npos + 1 wraps to 0, which keeps the whole string.
        part = part.substr(part.rfind('/') + 1);
        return std::string(engine::EnumNames<WeaponType>::names[static_cast<int>(kind.weapon)]) + "_" + part;
    });

// Checks the scene's data instead of a running swing: the clone is put into its final pose by
// hand. The box centre lands on the struck point only if offset equals the box centre's
// displacement from the pivot under the end rotation.
TEST_F(TapAttackTest, EveryMeleeSwingEndsWithItsBoxOnTheStruckPoint) {
    Start(NoWorkers);
    const engine::Vector3 struck{0.3f, 1.4f, -0.2f};
    for (const char* name : {"BaseballBit", "Axe"}) {
        SCOPED_TRACE(name);
        engine::GameObject& clone = LPoolManager::Release(name, struck);
        auto* weapon = clone.GetComponent<CloseInWeapon>();
        ASSERT_NE(weapon, nullptr);
        // A live tween would go on writing the pose that is set by hand below.
        weapon->swingTween.Kill();
        clone.transform().SetEulerAngles(weapon->endV3);
        clone.transform().SetPosition(struck - weapon->offset);
        auto* box = clone.GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_LT(glm::length(box->worldCenter() - struck), 1e-4f);
        EXPECT_TRUE(box->isTrigger);
        auto* body = clone.GetComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->isKinematic);
        EXPECT_GT(AngleBetween(engine::FromEuler(weapon->startV3), engine::FromEuler(weapon->endV3)), 90)
            << "a visible swing";
        // Hides this clone before the next kind is released.
        clone.SetActive(false);
    }
}

TEST_F(TapAttackTest, ATapOnTheInterfaceNeverAttacks) {
    Start(NoWorkers);
    // With the bat, a tap that leaked through the interface could miss the body and show nothing,
    // and the test would pass for the wrong reason.
    ControlUI::UpgradeWeaponMode("Knife");  // a kind that attacks wherever the tap lands
    for (const char* element :
         {"UI/UpgradePanel/Add", "UI/UpgradePanel/Merge", "UI/UpgradePanel/Earning", "UI/WeaponBar/Axe"}) {
        SCOPED_TRACE(element);
        Click(element);
        Frames(20);
        EXPECT_EQ(ShownWeapons(), 0);
    }
    EXPECT_EQ(CoinManager::coin, 0);
}

TEST_F(TapAttackTest, ABoughtKnifeIsThrownFromTheCameraAlongThePointerRayAndPaysOnTheBody) {
    Start([](engine::Prefs& p) {
        NoWorkers(p);
        // A stored 2 marks a weapon that is on sale, the same value the merge test finds for the
        // axe; buying raises it to 3.
        p.SetInt("Knife", 2);
        // One short of the price: adding 1 gives 800, and the purchase leaves exactly 0.
        p.SetFloat("MainTotalMoney", 799);
    });
    auto& button = *Object("UI/WeaponBar/Knife").GetComponent<engine::Button>();
    Frames(2);
    EXPECT_FALSE(button.interactable);
    CoinManager::instance->UpdateMoney(1);
    Frames(1);
    EXPECT_TRUE(button.interactable) << "clickable in the first frame the balance covers the price";
    Click("UI/WeaponBar/Knife");
    EXPECT_EQ(CoinManager::coin, 0);
    EXPECT_EQ(prefs().GetInt("Knife", 0), 3);
    EXPECT_EQ(prefs().GetString("Nowbuttton", ""), "Knife");
    ASSERT_EQ(GameManager::weapon, WeaponType::Knife);
    EXPECT_TRUE(Shown("Knife").empty()) << "clicking the bar threw nothing";

    const engine::Vector2 at = ScreenOf(Chest().position());
    // Taken before the tap, as the reference for both the launch velocity and the flight path.
    const engine::Ray ray = Camera().ScreenPointToRay(at);
    const size_t vibrationsBefore = Vibrations();
    Tap(at);
    const auto knives = Shown("Knife");
    ASSERT_EQ(knives.size(), 1u);
    engine::GameObject& knife = *knives[0];
    const float money = knife.GetComponent<Weapon>()->WeaponMoney;
    ASSERT_GT(money, 0);
    EXPECT_LT(glm::length(knife.transform().position() - ray.origin), 1e-4f) << "released at the camera";
    const float speed = WeaponFactory::instance->Speed;
    EXPECT_LT(glm::length(knife.GetComponent<engine::Rigidbody>()->velocity() - ray.direction * speed),
              1e-3f);

    int frames = 0;
    // The limit of 90 frames ends the loop when the knife misses; the payment check after it then
    // fails.
    for (; frames < 90 && CoinManager::coin == 0; ++frames) {
        // Straight along the ray until the step that meets the body turns it.
        if (glm::length(knife.transform().position() - Chest().position()) > 1) {
            EXPECT_LT(DistanceFromRay(ray, knife.transform().position()), 1e-3f) << "frame " << frames;
        }
        Frames(1);
    }
    EXPECT_EQ(CoinManager::coin, money);
    const float flight = static_cast<float>(frames) * kFrame;
    // Measured to the bone rather than to the surface the knife meets, one reason the flight time
    // is allowed to differ by 0.1 s.
    const float distance = glm::length(Chest().position() - ray.origin);
    EXPECT_NEAR(flight, distance / speed, 0.1f);
    EXPECT_EQ(knife.transform().parent(), &Chest()) << "it hangs on the fixed bone";
    EXPECT_EQ(Vibrations(), vibrationsBefore + 1);
    EXPECT_EQ(Shown("Knife").size(), 1u) << "one tap, one knife";

    // The spin has stopped and the knife stays where it hangs until it hides, 2 s after the hit.
    engine::Transform& spin = knife.transform().GetChild(0);
    const engine::Quaternion turned = spin.localRotation();
    const engine::Vector3 hanging = knife.transform().position();
    // Brackets the 2 s: after 110 frames (1.83 s) the knife must still hang, after 125 (2.08 s) it
    // must be gone.
    Frames(110);
    EXPECT_TRUE(knife.activeSelf());
    EXPECT_TRUE(engine::SameRotation(spin.localRotation(), turned));
    EXPECT_LT(glm::length(knife.transform().position() - hanging), 1e-4f);
    Frames(15);
    EXPECT_FALSE(knife.activeSelf());
    EXPECT_EQ(CoinManager::coin, money);
}

// Calls the hit handler with a hand-made collision, so the exact shift and velocities can be
// checked without the solver moving anything.
TEST_F(TapAttackTest, AThrownHitStopsTheSpinAndHangsOnTheBoneShiftedBackOnZ) {
    Start(NoWorkers);
    // A knife in the air well away from the body, met by the chest as the physics would report it.
    engine::GameObject& knife = LPoolManager::Release("Knife", {4, 6, -5});
    // Lets the spin get going before two successive frames are compared.
    Frames(3);
    engine::Transform& spin = knife.transform().GetChild(0);
    const engine::Quaternion before = spin.localRotation();
    Frames(1);
    ASSERT_FALSE(engine::SameRotation(spin.localRotation(), before)) << "it spins in flight";

    auto& chestBox = *Chest().GetComponent<engine::BoxCollider>();
    auto& chestBody = *Chest().GetComponent<engine::Rigidbody>();
    engine::Collision collision;
    collision.collider = &chestBox;
    collision.rigidbody = &chestBody;
    collision.contacts.push_back(
        engine::ContactPoint{Chest().position(), {0, 0, -1}, 0, &chestBox, &chestBox});
    const engine::Vector3 at = knife.transform().position();
    const size_t vibrationsBefore = Vibrations();
    auto& ranged = *knife.GetComponent<RangedWeapon>();
    // No frame runs between this call and the checks up to the stopped spin, so they see what the
    // handler did at once, not what a later update or tween added.
    ranged.OnCollisionEnter(collision);

    EXPECT_EQ(CoinManager::coin, ranged.WeaponMoney);
    EXPECT_EQ(MoneyTexts(), std::vector<std::string>{"+12"});
    EXPECT_EQ(Vibrations(), vibrationsBefore + 1);
    EXPECT_EQ(chestBody.velocity(), engine::Vector3(1, 1, 1));
    EXPECT_EQ(knife.transform().parent(), &Chest());
    EXPECT_LT(glm::length(knife.transform().position() - (at + engine::Vector3(0, 0, -0.05f))), 1e-5f);
    auto& box = *knife.GetComponent<engine::BoxCollider>();
    EXPECT_FALSE(box.enabled());
    EXPECT_FALSE(box.isTrigger);
    EXPECT_EQ(knife.GetComponent<engine::Rigidbody>()->velocity(), engine::Vector3(0, 0, 0));

    const engine::Quaternion stopped = spin.localRotation();
    Frames(60);
    EXPECT_TRUE(engine::SameRotation(spin.localRotation(), stopped));
    // 115 frames after the hit (1.92 s) the knife is still shown; ten more make 125 (2.08 s), past
    // the hiding time.
    Frames(55);
    EXPECT_TRUE(knife.activeSelf());
    Frames(10);
    EXPECT_FALSE(knife.activeSelf()) << "hidden 2 s after the hit";
}

TEST_F(TapAttackTest, AMissedThrowFliesOnAndIsHiddenOnceFarOutOfSight) {
    Start(NoWorkers);
    ControlUI::UpgradeWeaponMode("Shuriken");
    const engine::Vector2 at = ScreenOf(Chest().position() + engine::Vector3(1.6f, 0, 0));
    ASSERT_FALSE(BodyPointAt(at));
    Tap(at);
    const auto stars = Shown("Shuriken");
    ASSERT_EQ(stars.size(), 1u);
    engine::GameObject& star = *stars[0];
    // Stops about ten frames short of the lifetime; a lifetime of 3 s would give 180 - 10 = 170.
    // The 15 frames further down then carry the star past it.
    Frames(static_cast<int>(RangedWeapon::kMissLifetime * 60) - 10);
    EXPECT_TRUE(star.activeSelf()) << "a miss keeps flying";
    // Beyond the far clip plane nothing is drawn, so hiding the star there cannot be seen as a
    // sudden disappearance.
    EXPECT_GT(glm::length(star.transform().position() - Camera().transform().position()),
              Camera().farClipPlane)
        << "out of sight before it is hidden";
    Frames(15);
    EXPECT_FALSE(star.activeSelf());
    EXPECT_EQ(CoinManager::coin, 0);
}

TEST_F(TapAttackTest, TheRevolverShowsTheGunRecoilsFiresAndHidesOnTime) {
    Start(NoWorkers);
    ControlUI::UpgradeWeaponMode("Revolver");
    const engine::Vector2 at = ScreenOf(Chest().position());
    const auto struck = BodyPointAt(at);
    ASSERT_TRUE(struck);

    Tap(at);  // frame 0
    const auto guns = Shown("Revolver");
    ASSERT_EQ(guns.size(), 1u);
    engine::GameObject& gun = *guns[0];
    // Points from the struck point back to the gun. The gun's +x must match it, which leaves -x,
    // the barrel, facing the target.
    const engine::Vector3 aim = glm::normalize(gun.transform().position() - *struck);
    EXPECT_LT(glm::length(gun.transform().rotation() * engine::vec3::right - aim), 1e-3f)
        << "the barrel (-x) faces the struck point";
    const engine::Quaternion aimed = gun.transform().localRotation();
    const float bullet = Clones("Ball").front()->GetComponent<Weapon>()->WeaponMoney;

    // Each variable latches the first frame at which its event is seen. An event that does not
    // happen stays at -1 and falls outside the time windows checked at the end.
    int recoil = -1, fired = -1, flashed = -1, flashHidden = -1, hidden = -1;
    float turnAtShot = 0;
    engine::Vector3 flashAt{0, 0, 0}, muzzleAt{0, 0, 0};
    for (int frame = 1; frame < 90; ++frame) {
        Frames(1);
        // Tested ahead of the recoil, so that a turn of the gun once it is hidden is not taken for
        // recoil.
        if (hidden < 0 && !gun.activeSelf()) hidden = frame;
        const float turn = AngleBetween(aimed, gun.transform().localRotation());
        // Half a degree is enough to tell a real turn from rounding in the angle.
        if (hidden < 0 && recoil < 0 && turn > 0.5f) recoil = frame;
        if (fired < 0 && !Shown("Ball").empty()) {
            fired = frame;
            turnAtShot = turn;
        }
        const int flashes = ShownUnder("Services/PoolBulletFatExplosionFire");
        if (flashed < 0 && flashes > 0) {
            flashed = frame;
            // Read in the frame the flash appears, because the gun goes on moving and its muzzle
            // would be elsewhere later.
            muzzleAt = gun.transform().GetChild(1).position();
            for (engine::Transform* flash :
                 Object("Services/PoolBulletFatExplosionFire").transform().children())
                if (flash->gameObject().activeSelf()) flashAt = flash->position();
        }
        if (flashed >= 0 && flashHidden < 0 && flashes == 0) flashHidden = frame;
    }
    // Events are seen only at whole frames, so one and a half frames (0.025 s) are allowed either
    // way. For 0.4 s, which is frame 24, frames 23 to 25 pass.
    const float slack = 1.5f * kFrame;
    EXPECT_NEAR(recoil * kFrame, 0.4f, slack);
    EXPECT_EQ(fired, flashed) << "bullet and flash leave together";
    EXPECT_NEAR(fired * kFrame, 0.5f, slack);
    EXPECT_NEAR(turnAtShot, 60, 0.5f) << "at the end of the recoil";
    EXPECT_LT(glm::length(flashAt - muzzleAt), 1e-4f) << "the flash is at the muzzle";
    EXPECT_NEAR(hidden * kFrame, 0.9f, slack);
    EXPECT_NEAR((flashHidden - flashed) * kFrame, 0.4f, slack);
    EXPECT_EQ(CoinManager::coin, bullet) << "the bullet pays on its way to the struck point";
    EXPECT_TRUE(Shown("Ball").empty());
}

// One pair of taps: the cooldown, the spacing, the frame length and whether the second tap should
// count.
struct CooldownCase {
    float cdThrow;  // below 0: the scene's value
    int gapFrames;  // from the first tap's frame to the second's
    bool secondTaken;
    float frame = kFrame;
};

class CooldownTest : public TapAttackTest, public ::testing::WithParamInterface<CooldownCase> {};

TEST_P(CooldownTest, ATapWithinTheCooldownIsIgnored) {
    const CooldownCase c = GetParam();
    Start(NoWorkers);
    if (c.cdThrow >= 0) PlayerController::instance->CDThrow = c.cdThrow;
    ControlUI::UpgradeWeaponMode("Knife");
    const engine::Vector2 at = ScreenOf(Chest().position());
    Tap(at, c.frame);
    // The second Tap runs a frame of its own, hence the minus one: a gap of 18 means 17 idle
    // frames and a second tap 0.3 s after the first.
    Frames(c.gapFrames - 1, c.frame);
    Tap(at, c.frame);
    // Counting shown knives works because the first one, flying or stuck, is still visible when
    // the second is thrown.
    EXPECT_EQ(Shown("Knife").size(), c.secondTaken ? 2u : 1u);
}

// With a cooldown of 0.5 s, 18 frames (0.3 s) are too few and 33 (0.55 s) enough. The scene's own
// value must lie between 6 and 12 frames. A quarter second is exact in binary, so 0.5 - 0.25 -
// 0.25 is truly 0 and shows that the gate opens at 0, not just below it.
INSTANTIATE_TEST_SUITE_P(Gaps, CooldownTest,
                         ::testing::Values(CooldownCase{0.5f, 18, false}, CooldownCase{0.5f, 33, true},
                                           CooldownCase{0, 2, true}, CooldownCase{-1, 6, false},
                                           CooldownCase{-1, 12, true},
                                           // Run down to exactly 0 in two quarter-second frames.
                                           CooldownCase{0.5f, 1, false, 0.25f},
                                           CooldownCase{0.5f, 2, true, 0.25f}));

// Takes plain integers instead of WeaponType so that bare numbers such as 13 and -1 can be tried
// as the selected kind.
class NoAttackTest : public TapAttackTest, public ::testing::WithParamInterface<int> {};

TEST_P(NoAttackTest, AKindWithoutAnAttackShowsNoWeaponAndPaysNothing) {
    Start(NoWorkers);
    GameManager::weapon = static_cast<WeaponType>(GetParam());
    Tap(ScreenOf(Chest().position()));
    Frames(60);
    EXPECT_EQ(ShownWeapons(), 0);
    EXPECT_EQ(CoinManager::coin, 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NoAttackTest,
                         ::testing::Values(static_cast<int>(WeaponType::Bomb),
                                           static_cast<int>(WeaponType::Plunger),
                                           static_cast<int>(WeaponType::Dart),
                                           static_cast<int>(WeaponType::Hatchet), 13, -1));

TEST_F(TapAttackTest, AMergeToANewHighestLevelPutsItsWeaponOnSale) {
    Start([](engine::Prefs& p) {
        NoWorkers(p);
        // Two workers of equal level 0 are what the merge consumes; the result is a level 1 worker
        // in the first of the two slots.
        p.SetInt("UpperLeftPoint", 0);
        p.SetInt("UpperRightPoint", 0);
        p.SetFloat("MainTotalMoney", 114);  // the first merge
    });
    ButtonData& axe = *Object("UI/WeaponBar/Axe").GetComponent<ButtonData>();
    ASSERT_EQ(axe.state, ButtonState::LockButton);
    ASSERT_TRUE(Object("UI/UpgradePanel/Merge").GetComponent<engine::Button>()->interactable);
    Click("UI/UpgradePanel/Merge");
    // The default of -9 matches no expected level, so a missing key cannot pass for a stored one.
    EXPECT_EQ(prefs().GetInt("UpperLeftPoint", -9), 1);
    EXPECT_EQ(axe.state, ButtonState::MoneyButton);
    EXPECT_EQ(prefs().GetInt("Axe", 0), 2);
    EXPECT_TRUE(Object("UI/WeaponBar/Axe/Price").activeSelf());
    EXPECT_EQ(Object("UI/WeaponBar/Axe/Price").GetComponent<engine::Text>()->text, "300");
    // The new level unlocks its own weapon only; the knife must stay locked.
    EXPECT_EQ(Object("UI/WeaponBar/Knife").GetComponent<ButtonData>()->state, ButtonState::LockButton);
}

class RapidTapTest : public TapAttackTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RapidTapTest, TappingAsFastAsTheCooldownAllowsKeepsEveryPoolAtItsSize) {
    Start(NoWorkers);
    ControlUI::UpgradeWeaponMode(GetParam());
    // Wrapping the literal in a std::string compares characters; two const char pointers would be
    // compared by address.
    const std::string bullet = GetParam() == std::string("Revolver") ? "Ball" : GetParam();
    const float money = Clones(bullet).front()->GetComponent<Weapon>()->WeaponMoney;
    // One tap as soon as the cooldown has run out, for eight seconds.
    const auto cooldown = static_cast<int>(std::ceil(PlayerController::instance->CDThrow / kFrame));
    int taps = 0;
    // The step matches the frames the body runs: one inside Tap plus the cooldown.
    for (int frame = 0; frame < 8 * 60; frame += cooldown + 1, ++taps) {
        Tap(ScreenOf(Chest().position()));
        Frames(cooldown);
    }
    // Gives the last throws time to arrive before the payments are counted.
    Frames(60);
    // Over 480 frames this needs a step of at most 11: 11 gives 44 taps, 12 gives just 40. A
    // longer cooldown in the scene would make the test too gentle, and it fails here.
    EXPECT_GT(taps, 40);
    EXPECT_EQ(CoinManager::coin, taps * money) << "every tap hit";
    auto* service = Object("Services").GetComponent<LPoolManager>();
    // A pool that ran out of hidden clones would have had to grow, so equal sizes show that
    // weapons and effects are hidden soon enough for this pace.
    for (const Pool& pool : service->pools)
        EXPECT_EQ(pool.runTimeSize(), pool.size) << "pool " << pool.Template()->name << " grew";
}

INSTANTIATE_TEST_SUITE_P(Weapons, RapidTapTest,
                         ::testing::Values("BaseballBit", "Knife", "ShurikenBig", "Revolver"));

}  // namespace
}  // namespace game::test
