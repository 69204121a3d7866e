// Script lines for the mouse wheel reach the game through the real executable.
#include "tests/e2e/RunnerFixture.h"

namespace e2e {
namespace {

TEST_F(RunnerTest, ScrollLinesTurnTheWheelForTheLookAroundCamera) {
    const fs::path scene = dir_ / "look.json", script = dir_ / "wheel.script", end = dir_ / "end.json";
    WriteFile(scene, R"({"scene": "Look", "objects": [
        {"name": "Pivot", "position": [0, 1, 0]},
        {"name": "Camera", "components": [{"type": "UICameraFor3D", "pivot": {"ref": "Pivot"},
            "minDistance": 4, "maxDistance": 20, "zoomSpeed": 2}]}]})");
    // In, in, out, and a wheel line and a button line in one frame.
    WriteFile(script, "3 scroll 1\n4 scroll 0.5\n6 scroll -2\n8 mouse right\n8 scroll 1\n9 mouse middle\n");
    const Outcome run = Run(Headless({"--frames", "20", "--scene", scene.string(), "--script",
                                      script.string(), "--dump-state", end.string()}));
    ASSERT_EQ(run.status, 0) << run.err;
    const Json dump = Json::parse(ReadFile(end));
    for (const auto& object : dump["objects"])
        if (object["path"] == "Camera") {
            EXPECT_FLOAT_EQ(object["components"][0]["targetDistance"].get<float>(), 6)
                << "10 - 2 - 2 + 2 - 2";
            return;
        }
    FAIL() << "no camera in the dump";
}

}  // namespace
}  // namespace e2e
