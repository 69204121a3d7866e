/*
 * Checks the vibration service from its static entry points down to the calls that reach the
 * haptic device, which a recording device collects for comparison. Most tests create the service
 * first, which loads the stored switch, then trigger effects and compare the recorded calls. The
 * API level decides between plain calls and effects with amplitudes, with the border between 25
 * and 26. The switch, its listeners and the cool-down are static and outlive a scene, so the
 * fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/platform/Haptics.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/TypeRegistry.h"
#include "game/settings/AndroidTaptic.h"
#include "game/settings/HapticTypes.h"
#include "game/settings/VibratorManager.h"
#include "tests/game/GameTestFixture.h"

namespace game::test {
namespace {

using engine::HapticCall;
using Calls = std::vector<HapticCall>;

class VibratorTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        // The service's state is static; start every test from the run's initial values.
        VibratorManager::OnSwitch.clear();
        VibratorManager::timer = 0;
        VibratorManager::vibratorEnable = false;
    }
    // Listeners bound by the tests capture locals by reference; left in the static list, they
    // would be called after those locals are gone.
    void TearDown() override {
        GameTest::TearDown();
        VibratorManager::OnSwitch.clear();
    }

    // SetUp leaves the switch off, and the service loads the stored one by the end of this frame.
    // A test that expects Trigger to play must call this first.
    void CreateService() {
        scene().CreateObject("Vibrator").AddComponent<VibratorManager>();
        Frames(1);
    }
    engine::Haptics& haptics() { return engine().Get<engine::Haptics>(); }
    // Dereferenced without a check, so a recording device must be installed; the tests that set a
    // null device do not call this afterwards.
    engine::RecordingHapticDevice& recorder() { return *haptics().recorder(); }
    // Replaces the device with a recorder of the given API level. The haptics object owns it, so
    // the returned reference holds only until the next SetDevice.
    engine::RecordingHapticDevice& InstallRecorder(int apiLevel) {
        auto device = std::make_unique<engine::RecordingHapticDevice>(apiLevel);
        engine::RecordingHapticDevice& ref = *device;
        haptics().SetDevice(std::move(device));
        return ref;
    }
    Calls played() { return recorder().CallList(); }
};

TEST_F(VibratorTest, TriggerZeroIsAPlain20MsBuzzUpToLevel25AndA20MsOneShotAt40From26) {
    CreateService();
    InstallRecorder(25);
    VibratorManager::Trigger(0);
    EXPECT_EQ(played(), Calls{HapticCall::Plain(20)});

    // A new recorder starts with an empty list, so the second comparison sees only the call made
    // at level 26.
    InstallRecorder(26);
    VibratorManager::Trigger(0);
    EXPECT_EQ(played(), Calls{HapticCall::OneShot(20, 40)});
}

struct HapticCase {
    HapticTypes type;
    int apiLevel;
    HapticCall expected;
};

// GoogleTest finds this by argument-dependent lookup and prints a failing row with it instead of
// dumping the struct's bytes.
void PrintTo(const HapticCase& c, std::ostream* out) {
    *out << "type " << static_cast<int>(c.type) << " at API " << c.apiLevel;
}

// VibratorTest is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class HapticTable : public VibratorTest, public ::testing::WithParamInterface<HapticCase> {};

TEST_P(HapticTable, PlaysTheTypesDurationsAmplitudesAndWaveforms) {
    const HapticCase& c = GetParam();
    CreateService();
    InstallRecorder(c.apiLevel);
    VibratorManager::Trigger(static_cast<int>(c.type));
    EXPECT_EQ(played(), Calls{c.expected});
}

// Milliseconds, alternately off and on, beginning with off. Success starts at once: 20 on, 20 off,
// 80 on, 120 in all; Failure adds up to 240. Each entry pairs with the amplitude at the same index
// in the table below, which is 0 for the pauses, and a repeat index of -1 plays the pattern once.
const std::vector<int64_t> kSuccess{0, 20, 20, 80};
const std::vector<int64_t> kWarning{0, 80, 20, 40};
const std::vector<int64_t> kFailure{0, 40, 20, 40, 20, 80, 20, 20};

// From level 26 on, single pulses carry an amplitude and patterns carry one per entry. The rows at
// 29 and 33 show that higher levels take the same path.
INSTANTIATE_TEST_SUITE_P(
    Effects, HapticTable,
    ::testing::Values(
        HapticCase{HapticTypes::Selection, 26, HapticCall::OneShot(20, 40)},
        HapticCase{HapticTypes::LightImpact, 26, HapticCall::OneShot(20, 40)},
        HapticCase{HapticTypes::MediumImpact, 26, HapticCall::OneShot(40, 120)},
        HapticCase{HapticTypes::HeavyImpact, 29, HapticCall::OneShot(80, 255)},
        HapticCase{HapticTypes::Success, 26, HapticCall::Waveform(kSuccess, {0, 40, 0, 255}, -1)},
        HapticCase{HapticTypes::Warning, 26, HapticCall::Waveform(kWarning, {0, 255, 0, 120}, -1)},
        HapticCase{HapticTypes::Failure, 33,
                   HapticCall::Waveform(kFailure, {0, 120, 0, 120, 0, 255, 0, 40}, -1)}));

// Below 26 the durations stay the same but the amplitudes are gone: MediumImpact is 40 ms at 120
// above and just 40 ms here.
INSTANTIATE_TEST_SUITE_P(
    PlainCalls, HapticTable,
    ::testing::Values(HapticCase{HapticTypes::Selection, 25, HapticCall::Plain(20)},
                      HapticCase{HapticTypes::LightImpact, 25, HapticCall::Plain(20)},
                      HapticCase{HapticTypes::MediumImpact, 25, HapticCall::Plain(40)},
                      HapticCase{HapticTypes::HeavyImpact, 19, HapticCall::Plain(80)},
                      HapticCase{HapticTypes::Success, 25, HapticCall::Pattern(kSuccess, -1)},
                      HapticCase{HapticTypes::Warning, 25, HapticCall::Pattern(kWarning, -1)},
                      HapticCase{HapticTypes::Failure, 25, HapticCall::Pattern(kFailure, -1)}));

TEST_F(VibratorTest, AnUnknownTypePlaysNothing) {
    CreateService();
    // The known types are 0 to 6, so this tries the first value past the end, one further out and
    // a negative one.
    for (int level : {7, 9, -1}) VibratorManager::Trigger(level);
    EXPECT_TRUE(played().empty());
}

TEST_F(VibratorTest, WithoutTheEffectClassEffectsFallBackToThePlainCalls) {
    CreateService();
    // The recorder still reports level 26 here, so the level alone does not choose the effect
    // calls; the class must be there too.
    recorder().SetHasVibrationEffect(false);
    VibratorManager::Trigger(static_cast<int>(HapticTypes::MediumImpact));
    VibratorManager::Trigger(static_cast<int>(HapticTypes::Warning));
    EXPECT_EQ(played(), (Calls{HapticCall::Plain(40), HapticCall::Pattern(kWarning, -1)}));
}

TEST_F(VibratorTest, WithoutAVibratorServiceNothingPlaysAndNothingFails) {
    CreateService();
    recorder().SetHasVibrator(false);
    for (int level = 0; level < 7; ++level) VibratorManager::Trigger(level);
    EXPECT_TRUE(played().empty());
    // The first loop ran at level 26; this one repeats it at 25, so both the effect path and the
    // plain path meet a device without a vibrator.
    InstallRecorder(25).SetHasVibrator(false);
    for (int level = 0; level < 7; ++level) VibratorManager::Trigger(level);
    EXPECT_TRUE(played().empty());
}

// One row of the stored-switch table: the test's name suffix, the value in the store (nullopt
// leaves the key unset) and whether vibration ends up on.
struct SwitchCase {
    std::string name;
    std::optional<int> stored;
    bool on;
};

class StoredSwitch : public VibratorTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(StoredSwitch, OnlyOneCountsAsOnAndTheSwitchIsWrittenBack) {
    const SwitchCase& c = GetParam();
    // Must come before CreateService, which reads the key; a value stored later would not be the
    // one loaded.
    if (c.stored) engine().prefs().SetInt(VibratorManager::kVibratorEnableKey, *c.stored);
    CreateService();
    EXPECT_EQ(VibratorManager::VibratorEnable(), c.on);
    // The loaded switch is normalised in the store: a stored 2 counts as off and comes back as 0,
    // and a fresh store receives 1. The default -99 matches no row, so a missing key fails.
    EXPECT_EQ(engine().prefs().GetInt(VibratorManager::kVibratorEnableKey, -99), c.on ? 1 : 0);
    VibratorManager::Trigger(0);
    EXPECT_EQ(played().size(), c.on ? 1u : 0u);
}

// The last argument names each test after its row. GoogleTest allows only letters, digits and
// underscores there, hence MinusOne in words.
INSTANTIATE_TEST_SUITE_P(Cases, StoredSwitch,
                         ::testing::Values(SwitchCase{"FreshStore", std::nullopt, true},
                                           SwitchCase{"One", 1, true}, SwitchCase{"Zero", 0, false},
                                           SwitchCase{"Two", 2, false}, SwitchCase{"MinusOne", -1, false}),
                         [](const auto& info) { return info.param.name; });

// A whole float is read as the switch it holds; text cannot be, so vibration stays on and the log says why.
TEST_F(VibratorTest, ASwitchStoredAsAWholeFloatReadsAsItsValue) {
    engine().prefs().SetFloat(VibratorManager::kVibratorEnableKey, 0.0f);
    CreateService();
    EXPECT_FALSE(VibratorManager::VibratorEnable());
}

TEST_F(VibratorTest, ASwitchStoredAsTextReadsAsOnAndSaysSo) {
    engine().prefs().SetString(VibratorManager::kVibratorEnableKey, "off");
    CreateService();
    EXPECT_TRUE(VibratorManager::VibratorEnable());
    EXPECT_TRUE(engine::Log::Contains("VibratorEnable"));
}

TEST_F(VibratorTest, UpdateTriggerPlaysOncePerIntervalOfGameTime) {
    CreateService();
    // The first call plays at once, as no cool-down is running yet; the second, in the same frame,
    // and the third, 0.033 s later, are dropped.
    VibratorManager::UpdateTrigger(0);
    VibratorManager::UpdateTrigger(0);
    Frames(2);  // 0.033 s
    VibratorManager::UpdateTrigger(0);
    EXPECT_EQ(played().size(), 1u);

    Frames(2);  // 0.067 s: past the interval
    VibratorManager::UpdateTrigger(0);
    EXPECT_EQ(played().size(), 2u);

    Frames(4);
    // The default interval has passed, so this plays at once. The 0.5 s given here holds back the
    // calls after it: the one at 0.33 s is dropped although it asks for the default, and the one
    // at 0.58 s plays.
    VibratorManager::UpdateTrigger(0, 0.5f);
    EXPECT_EQ(played().size(), 3u);
    Frames(20);  // 0.33 s
    VibratorManager::UpdateTrigger(0);
    EXPECT_EQ(played().size(), 3u);
    Frames(15);  // 0.58 s
    VibratorManager::UpdateTrigger(0);
    EXPECT_EQ(played().size(), 4u);
}

TEST_F(VibratorTest, TheCoolDownStandsStillWhileGameTimeIsPaused) {
    CreateService();
    VibratorManager::UpdateTrigger(0);
    engine().SetTimeScale(0);
    // Thirty frames would outlast the default interval many times over, but at time scale 0 they
    // add no game time.
    Frames(30);
    VibratorManager::UpdateTrigger(0);
    EXPECT_EQ(played().size(), 1u);
    engine().SetTimeScale(1);
    // Four frames at normal speed, about 0.067 s, are enough to end the cool-down that stood
    // still.
    Frames(4);
    VibratorManager::UpdateTrigger(0);
    EXPECT_EQ(played().size(), 2u);
}

TEST_F(VibratorTest, SwitchFlipsStoresAndTellsEveryListener) {
    CreateService();
    std::vector<bool> heard;
    VibratorManager::BindEvent([&](bool on) { heard.push_back(on); });
    VibratorManager::Switch();
    EXPECT_FALSE(VibratorManager::VibratorEnable());
    EXPECT_EQ(engine().prefs().GetInt(VibratorManager::kVibratorEnableKey, -1), 0);
    VibratorManager::Trigger(0);
    EXPECT_TRUE(played().empty());

    VibratorManager::Switch();
    EXPECT_EQ(engine().prefs().GetInt(VibratorManager::kVibratorEnableKey, -1), 1);
    EXPECT_EQ(heard, (std::vector<bool>{true, false, true}));  // the bind itself, then both changes
}

TEST_F(VibratorTest, BindEventTellsAllListenersNotOnlyTheNewOne) {
    CreateService();
    // Set before anyone is bound, so the list below holds only what the two binds cause.
    VibratorManager::VibratorEnable(false);
    std::vector<std::string> heard;
    VibratorManager::BindEvent([&](bool on) { heard.push_back(on ? "a:on" : "a:off"); });
    VibratorManager::BindEvent([&](bool on) { heard.push_back(on ? "b:on" : "b:off"); });
    // The first bind tells a; the second walks the whole list and tells a again, then b.
    EXPECT_EQ(heard, (std::vector<std::string>{"a:off", "a:off", "b:off"}));
}

TEST_F(VibratorTest, AListenerMayBindAnotherWhileBeingTold) {
    CreateService();
    int inner = 0;
    bool bound = false;
    VibratorManager::BindEvent([&](bool) {
        // The inner bind tells all listeners, this one included. Without the guard it would bind
        // again on every call and never stop.
        if (bound) return;
        bound = true;
        VibratorManager::BindEvent([&](bool) { ++inner; });
    });
    // The list grows while the outer bind is still walking it, so the walk has to cope with an
    // entry added under it.
    EXPECT_EQ(VibratorManager::OnSwitch.size(), 2u);
    EXPECT_EQ(inner, 2);  // told by its own bind and by the outer bind's walk
    VibratorManager::Switch();
    EXPECT_EQ(inner, 3);
}

TEST_F(VibratorTest, RemovingTheServiceDropsItsListeners) {
    CreateService();
    int calls = 0;
    VibratorManager::BindEvent([&](bool) { ++calls; });
    scene().Destroy(*scene().Find("Vibrator"));
    Frames(1);
    // Switch is static and still works without the component, but its listeners went with the
    // object; the one call counted came from the bind itself.
    VibratorManager::Switch();
    EXPECT_EQ(calls, 1);
}

TEST_F(VibratorTest, TheApiLevelIsReadOncePerDevice) {
    CreateService();
    VibratorManager::Trigger(0);
    recorder().SetApiLevel(25);  // the same device: the first reading stands
    VibratorManager::Trigger(0);
    EXPECT_EQ(played(), (Calls{HapticCall::OneShot(20, 40), HapticCall::OneShot(20, 40)}));
    EXPECT_EQ(AndroidTaptic::SdkVersion(), 26);

    // A new device discards the remembered level, so the next reading gives 25.
    InstallRecorder(25);
    EXPECT_EQ(AndroidTaptic::SdkVersion(), 25);
}

struct ParseCase {
    std::string description;
    std::optional<int> level;  // nullopt: no number there
};

// Parsing needs no engine or device, so this fixture stands apart from VibratorTest.
class ParseSdkVersion : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseSdkVersion, ReadsTheThreeCharactersAfterTheFirstDash) {
    const ParseCase& c = GetParam();
    if (c.level)
        EXPECT_EQ(AndroidTaptic::ParseSdkVersion(c.description), *c.level);
    else
        EXPECT_THROW(AndroidTaptic::ParseSdkVersion(c.description), std::invalid_argument);
}

// Up to three characters are read, fewer at the end of the text, and spaces around the number are
// accepted: "API- 9 (x)" gives 9. "API-2x9" throws rather than giving 2. In "Android-x86 / API-26"
// the first dash leads to "x86", so that throws too, although a valid level follows.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseSdkVersion,
    ::testing::Values(ParseCase{"Android OS 10 / API-29 (QKQ1.190910.002/V12.0.1.0)", 29},
                      ParseCase{"Android OS 7.1.2 / API-25 (N2G47H/V9.5.4.0)", 25},
                      ParseCase{"Android OS 14 / API-34 (UP1A)", 34}, ParseCase{"API- 9 (x)", 9},
                      ParseCase{"API-29", 29}, ParseCase{"Android OS 8.0.0 / API-26", 26},
                      ParseCase{"Linux 6.1", std::nullopt}, ParseCase{"API-", std::nullopt},
                      ParseCase{"API-2x9", std::nullopt}, ParseCase{"Android-x86 / API-26", std::nullopt}));

TEST_F(VibratorTest, AnUnreadableApiLevelIsSwallowedAndTriedAgainLater) {
    CreateService();
    recorder().SetOperatingSystem("Desktop");
    EXPECT_NO_THROW(VibratorManager::Trigger(0));
    EXPECT_TRUE(played().empty());
    // The failed reading was not kept as the device's level, so the same device plays as soon as
    // it reports a readable one.
    recorder().SetApiLevel(26);
    VibratorManager::Trigger(0);
    EXPECT_EQ(played(), Calls{HapticCall::OneShot(20, 40)});
}

// A vibrator that fails on every call.
template <class Error>
class FailingDevice : public engine::RecordingHapticDevice {
  public:
    using engine::RecordingHapticDevice::Vibrate;
    // The error type is the template's argument, so one class serves both the errors Haptic lets
    // through and those it catches. The three overrides cover plain, one-shot and waveform calls.
    void Vibrate(int64_t) override { throw Error("vibrator gone"); }
    void VibrateOneShot(int64_t, int) override { throw Error("vibrator gone"); }
    void VibrateWaveform(std::span<const int64_t>, std::span<const int>, int) override {
        throw Error("vibrator gone");
    }
};

TEST_F(VibratorTest, AFailingDeviceIsSwallowed) {
    CreateService();
    haptics().SetDevice(std::make_unique<FailingDevice<std::runtime_error>>());
    // Haptic lets a general error through; it is Trigger that swallows it, and without the log
    // line Haptic writes for a missing object.
    EXPECT_THROW(AndroidTaptic::Haptic(HapticTypes::LightImpact), std::runtime_error);
    EXPECT_NO_THROW(VibratorManager::Trigger(0));
    EXPECT_NO_THROW(VibratorManager::Trigger(static_cast<int>(HapticTypes::Failure)));
    EXPECT_FALSE(engine::Log::Contains("AndroidTaptic.Haptic"));
}

TEST_F(VibratorTest, AMissingObjectInThePlaybackIsLoggedThere) {
    CreateService();
    haptics().SetDevice(std::make_unique<FailingDevice<engine::MissingReferenceError>>());
    // Unlike a general error, a missing reference is caught inside Haptic itself, which logs it
    // with the error's text.
    EXPECT_NO_THROW(AndroidTaptic::Haptic(HapticTypes::HeavyImpact));
    EXPECT_TRUE(engine::Log::Contains("AndroidTaptic.Haptic: vibrator gone"));

    // Without this the line logged above would satisfy the last check, even if the null device
    // logged nothing.
    engine::Log::ClearLines();
    haptics().SetDevice(nullptr);
    EXPECT_NO_THROW(VibratorManager::Trigger(0));
    EXPECT_TRUE(engine::Log::Contains("AndroidTaptic.Haptic"));
}

TEST_F(VibratorTest, IsiPadLooksForIPadInTheModelName) {
    CreateService();
    recorder().SetDeviceModel("iPad8,1");
    EXPECT_TRUE(VibratorManager::IsiPad());
    recorder().SetDeviceModel("Pixel 7");
    EXPECT_FALSE(VibratorManager::IsiPad());
    // With no device there is no model name to search, and the answer is false rather than an
    // error.
    haptics().SetDevice(nullptr);
    EXPECT_FALSE(VibratorManager::IsiPad());
}

TEST_F(VibratorTest, TheServiceIsRegisteredUnderItsClassName) {
    CreateService();
    const engine::TypeInfo* info = engine::TypeRegistry::Find("VibratorManager");
    // Stops the test here when the name is unknown, as the next line dereferences the pointer.
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->type, typeid(VibratorManager));
}

}  // namespace
}  // namespace game::test
