#include "engine/platform/HapticDeviceChoice.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/SdlRumbleHapticDevice.h"

namespace engine {
namespace {

// Headless gets the phone-like recorder, which is also what an engine starts with; a window gets
// the controller's rumble. Both answer as an API-26 phone, so the game takes the amplitude path.
TEST(HapticDeviceChoiceTest, HeadlessRecordsLikeAPhoneAndAWindowRumbles) {
    const auto headless = ChooseHapticDevice(HapticHost::Headless);
    ASSERT_NE(dynamic_cast<RecordingHapticDevice*>(headless.get()), nullptr);
    EXPECT_NE(headless->OperatingSystem().find("API-26"), std::string::npos);

    const auto window = ChooseHapticDevice(HapticHost::Window);
    ASSERT_NE(dynamic_cast<SdlRumbleHapticDevice*>(window.get()), nullptr);
    EXPECT_NE(window->OperatingSystem().find("API-26"), std::string::npos);

    Engine engine;
    const HapticDevice* first = engine.Get<Haptics>().device();
    ASSERT_NE(engine.Get<Haptics>().recorder(), nullptr);
    EXPECT_EQ(first->Describe()["device"], headless->Describe()["device"]);
}

}  // namespace
}  // namespace engine
