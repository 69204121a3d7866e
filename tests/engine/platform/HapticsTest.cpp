/*
 * Checks haptics from the recording device up to a controller's rumble. The recorder is tested
 * alone first, then inside an Engine, where Haptics owns the installed device and each Frame
 * passes an Update on to it. RumbleTimeline is driven without a pad or a real clock: the tests
 * hand it times in milliseconds and compare the commands that Update returns. The last tests put
 * an SdlRumbleHapticDevice through the same subsystem on a machine without a controller.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/HapticDevice.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/SdlRumbleHapticDevice.h"

namespace engine {
namespace {

using Calls = std::vector<HapticCall>;

TEST(RecordingHapticDeviceTest, KeepsEveryCallInOrderWithItsArguments) {
    RecordingHapticDevice device;
    // Timings alternate between pause and vibration, starting with a pause, so the amplitudes at
    // even positions are 0. This one buzzes for 20 ms at 40, rests for 20 ms, then buzzes for 80
    // ms at 255.
    const int64_t pattern[] = {0, 20, 20, 80};
    const int amplitudes[] = {0, 40, 0, 255};
    device.Vibrate(30);
    device.Vibrate(pattern, 2);
    device.VibrateOneShot(20, 40);
    // The last argument is the index to repeat from, and -1 plays the pattern once.
    device.VibrateWaveform(pattern, amplitudes, -1);
    device.Cancel();

    EXPECT_EQ(
        device.CallList(),
        (Calls{HapticCall::Plain(30), HapticCall::Pattern({0, 20, 20, 80}, 2), HapticCall::OneShot(20, 40),
               HapticCall::Waveform({0, 20, 20, 80}, {0, 40, 0, 255}, -1), HapticCall::Cancelled()}));
    EXPECT_EQ(device.totalCalls(), 5u);
}

TEST(RecordingHapticDeviceTest, DropsTheOldestCallsBeyondItsCapacityButCountsThemAll) {
    // With room for three calls, the calls of 1 to 5 ms leave 3, 4 and 5 in the list, while the
    // total still says 5. Clear resets both the list and the total.
    RecordingHapticDevice device(26, "Recorder", 3);
    for (int ms = 1; ms <= 5; ++ms) device.Vibrate(ms);
    EXPECT_EQ(device.CallList(), (Calls{HapticCall::Plain(3), HapticCall::Plain(4), HapticCall::Plain(5)}));
    EXPECT_EQ(device.totalCalls(), 5u);
    device.Clear();
    EXPECT_TRUE(device.calls().empty());
    EXPECT_EQ(device.totalCalls(), 0u);
}

TEST(RecordingHapticDeviceTest, DescribesItselfAndWhatItPlayed) {
    RecordingHapticDevice device(25, "Pixel");
    // Support for effects is a setting of its own, and it does not filter calls: the one-shot
    // below is still recorded with it off.
    device.SetHasVibrationEffect(false);
    device.VibrateOneShot(40, 120);
    const nlohmann::json j = device.Describe();
    EXPECT_NE(j["operatingSystem"].get<std::string>().find("API-25"), std::string::npos);
    EXPECT_EQ(j["model"], "Pixel");
    EXPECT_EQ(j["hasVibrationEffect"], false);
    EXPECT_EQ(j["totalCalls"], 1);
    ASSERT_EQ(j["calls"].size(), 1u);
    EXPECT_EQ(j["calls"][0], (nlohmann::json{{"kind", "oneShot"}, {"milliseconds", 40}, {"amplitude", 120}}));
}

TEST(HapticDeviceTest, EveryDeviceHasItsOwnSerial) {
    RecordingHapticDevice a;
    RecordingHapticDevice b;
    EXPECT_NE(a.serial(), b.serial());
}

// Counts the per-frame updates the subsystem gives its device.
class CountingDevice : public RecordingHapticDevice {
  public:
    // The counter belongs to the test, because the device itself is moved into Haptics and the
    // test keeps no pointer to it.
    explicit CountingDevice(int* updates) : updates_(updates) {}
    void Update() override { ++*updates_; }

  private:
    int* updates_;
};

TEST(HapticsTest, StartsWithARecorderThatAnswersLikeAPhoneWithEffects) {
    Engine engine;
    Haptics& haptics = engine.Get<Haptics>();
    ASSERT_NE(haptics.recorder(), nullptr);
    // Both accessors give the same object as long as the installed device is a recorder.
    EXPECT_EQ(haptics.device(), haptics.recorder());
    EXPECT_NE(haptics.device()->OperatingSystem().find("API-26"), std::string::npos);
    EXPECT_TRUE(haptics.device()->HasVibrator());
    EXPECT_TRUE(haptics.device()->HasVibrationEffect());
}

TEST(HapticsTest, AnInstalledDeviceReplacesTheRecorderAndIsUpdatedEveryFrame) {
    Engine engine;
    int updates = 0;
    engine.Get<Haptics>().SetDevice(std::make_unique<CountingDevice>(&updates));
    engine.Frame(1 / 60.f);
    engine.Frame(1 / 60.f);
    EXPECT_EQ(updates, 2);
}

TEST(HapticsTest, DescribeShowsTheDeviceOrNullWithoutOne) {
    Engine engine;
    Haptics& haptics = engine.Get<Haptics>();
    haptics.recorder()->Vibrate(20);
    EXPECT_EQ(haptics.Describe()["calls"][0]["milliseconds"], 20);
    // This destroys the recorder, so a pointer taken from recorder() earlier must not be used
    // after it. The accessors have to be asked again.
    haptics.SetDevice(nullptr);
    EXPECT_TRUE(haptics.Describe().is_null());
    EXPECT_EQ(haptics.recorder(), nullptr);
    engine.Frame(1 / 60.f);  // no device, no update, no crash
}

TEST(RumbleTimelineTest, MapsAmplitudeOntoTheFullRumbleRange) {
    EXPECT_EQ(RumbleTimeline::Strength(0), 0);
    // The factor 257 maps the range exactly: 255 * 257 = 65535 = 0xFFFF, and 40 gives 10280.
    // Amplitudes outside 0 to 255 are clamped first, so 300 gives full strength and -5 gives none.
    EXPECT_EQ(RumbleTimeline::Strength(40), 40 * 257);
    EXPECT_EQ(RumbleTimeline::Strength(255), 0xFFFF);
    EXPECT_EQ(RumbleTimeline::Strength(300), 0xFFFF);
    EXPECT_EQ(RumbleTimeline::Strength(-5), 0);
}

using Command = RumbleTimeline::Command;

// One pattern with a list of clock readings and the answer expected at each of them. The lists
// updates and expected run in parallel and must have the same length; playingAfter is checked
// after the last reading.
struct TimelineCase {
    std::string name;
    std::vector<int64_t> timings;
    std::vector<int> amplitudes;
    int repeat;
    std::vector<uint64_t> updates;  // clock readings, the pattern starts at 0
    std::vector<std::optional<Command>> expected;
    bool playingAfter;
};

class RumbleTimelineCases : public ::testing::TestWithParam<TimelineCase> {};

TEST_P(RumbleTimelineCases, SendsEachVibrationOnceForTheRestOfItsPlannedLength) {
    const TimelineCase& c = GetParam();
    RumbleTimeline timeline;
    timeline.Start(c.timings, c.amplitudes, c.repeat, 0);
    // The loop indexes both lists with the same i, so a case with unequal lists has to stop here.
    ASSERT_EQ(c.updates.size(), c.expected.size());
    for (size_t i = 0; i < c.updates.size(); ++i) {
        const std::optional<Command> got = timeline.Update(c.updates[i]);
        EXPECT_EQ(got.has_value(), c.expected[i].has_value()) << "at " << c.updates[i];
        // A missing or unwanted command has already been reported above; values are compared only
        // when both sides hold one.
        if (got && c.expected[i]) {
            EXPECT_EQ(got->strength, c.expected[i]->strength) << "at " << c.updates[i];
            EXPECT_EQ(got->milliseconds, c.expected[i]->milliseconds) << "at " << c.updates[i];
        }
    }
    EXPECT_EQ(timeline.playing(), c.playingAfter);
}

// Stands for an update that has nothing to send: a pause, a vibration already sent, or the end of
// the pattern.
const std::optional<Command> kNone;

// In Success the vibrations run from 0 to 20 and from 40 to 120. Nothing is sent at 20, since the
// first command carried its own length. LateFrame wakes at 50, so 120 - 50 = 70 ms remain. Repeats
// has a 40 ms cycle that vibrates from 10 to 40, 50 to 80 and 90 to 120, so waking at 95 leaves 25
// ms. LongStall is 15 ms into its cycle, which also leaves 25. A loop whose timings are all zero
// could never advance, so it ends at once.
INSTANTIATE_TEST_SUITE_P(
    Cases, RumbleTimelineCases,
    ::testing::Values(
        TimelineCase{
            "OneShot", {0, 20}, {0, 40}, -1, {0, 10, 25}, {Command{40 * 257, 20}, kNone, kNone}, false},
        TimelineCase{"Success",
                     {0, 20, 20, 80},
                     {0, 40, 0, 255},
                     -1,
                     {0, 20, 40, 100, 120},
                     {Command{40 * 257, 20}, kNone, Command{0xFFFF, 80}, kNone, kNone},
                     false},
        // A frame that comes late starts the segment late but keeps its planned end.
        TimelineCase{"LateFrame",
                     {0, 20, 20, 80},
                     {0, 40, 0, 255},
                     -1,
                     {0, 50},
                     {Command{40 * 257, 20}, Command{0xFFFF, 70}},
                     true},
        TimelineCase{"AllMissed", {0, 20, 20, 80}, {0, 40, 0, 255}, -1, {500}, {kNone}, false},
        TimelineCase{
            "LeadingPause", {30, 10}, {0, 255}, -1, {0, 29, 30}, {kNone, kNone, Command{0xFFFF, 10}}, true},
        TimelineCase{
            "Repeats",
            {10, 30},
            {0, 100},
            0,
            {0, 10, 40, 50, 85, 95},
            {kNone, Command{100 * 257, 30}, kNone, Command{100 * 257, 30}, kNone, Command{100 * 257, 25}},
            true},
        // After a long stall a looping pattern picks up where the clock is, without walking every cycle.
        TimelineCase{"LongStall", {10, 30}, {0, 100}, 0, {4'000'000'000'015}, {Command{100 * 257, 25}}, true},
        TimelineCase{"AllZeroLoopEnds", {0, 0}, {0, 255}, 0, {0}, {kNone}, false},
        TimelineCase{"MissingAmplitudeIsSilent", {0, 20}, {}, -1, {0, 30}, {kNone, kNone}, false},
        TimelineCase{"Empty", {}, {}, -1, {0}, {kNone}, false}),
    [](const auto& info) { return info.param.name; });

TEST(RumbleTimelineTest, ANewPatternThatStartsWithAPauseStopsTheRumbleStillRunning) {
    RumbleTimeline timeline;
    const int64_t longBuzz[] = {0, 500};
    const int strong[] = {0, 255};
    timeline.Start(longBuzz, strong, -1, 0);
    // The long buzz must really have been sent, or the new pattern would have nothing to stop.
    ASSERT_TRUE(timeline.Update(0));
    const int64_t later[] = {50, 20};
    timeline.Start(later, strong, -1, 100);
    // The first buzz would last until 500, but the new pattern pauses from 100 to 150. A command
    // of strength 0 cuts the buzz off, the reading at 120 sends nothing more, and at 150 the 20 ms
    // vibration starts.
    const std::optional<Command> stop = timeline.Update(100);
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->strength, 0);
    EXPECT_FALSE(timeline.Update(120));
    EXPECT_EQ(timeline.Update(150), (Command{0xFFFF, 20}));
}

TEST(RumbleTimelineTest, StopForgetsThePattern) {
    RumbleTimeline timeline;
    const int64_t pattern[] = {0, 20, 20, 80};
    const int amplitudes[] = {0, 40, 0, 255};
    timeline.Start(pattern, amplitudes, -1, 0);
    ASSERT_TRUE(timeline.Update(0));
    timeline.Stop();
    EXPECT_FALSE(timeline.playing());
    // At 40 the 80 ms vibration would have been due, so an empty answer shows that the pattern is
    // gone.
    EXPECT_FALSE(timeline.Update(40));
}

TEST(SdlRumbleHapticDeviceTest, WithoutAPadPlaysNothingAndNeverFails) {
    Engine engine;
    auto owned = std::make_unique<SdlRumbleHapticDevice>();
    // Moving the unique_ptr into Haptics does not move the device, so this reference stays good
    // while the engine owns it.
    SdlRumbleHapticDevice& device = *owned;
    // With a pad connected, rumbles could be sent and the zero counts below would not hold.
    if (device.hasPad()) GTEST_SKIP() << "a game controller is plugged in";

    EXPECT_NE(device.OperatingSystem().find("API-26"), std::string::npos);
    EXPECT_TRUE(device.HasVibrator());
    EXPECT_FALSE(device.DeviceModel().empty());

    const int64_t pattern[] = {0, 20, 20, 80};
    const int amplitudes[] = {0, 40, 0, 255};
    device.Vibrate(20);
    device.Vibrate(pattern, -1);
    device.VibrateOneShot(20, 40);
    // Repeating from index 0 gives a pattern with no end of its own, so the Cancel after the
    // frames matters for playing().
    device.VibrateWaveform(pattern, amplitudes, 0);
    engine.Get<Haptics>().SetDevice(std::move(owned));
    for (int i = 0; i < 5; ++i) engine.Frame(1 / 60.f);
    device.Cancel();

    EXPECT_FALSE(device.playing());
    EXPECT_EQ(device.rumblesSent(), 0u);
    const nlohmann::json j = engine.Get<Haptics>().Describe();
    EXPECT_EQ(j["device"], "sdlRumble");
    EXPECT_TRUE(j["pad"].is_null());
    EXPECT_EQ(j["rumblesSent"], 0);
}

TEST(SdlRumbleHapticDeviceTest, TwoDevicesOneAfterTheOtherShareTheControllerSubsystem) {
    { SdlRumbleHapticDevice first; }
    SdlRumbleHapticDevice second;
    SdlRumbleHapticDevice third;
    // The two are compared with each other, not with true, since the machine may offer no
    // controller support. The first device is already destroyed by then, and its cleanup must not
    // spoil it for later ones.
    EXPECT_EQ(second.available(), third.available());
}

}  // namespace
}  // namespace engine
