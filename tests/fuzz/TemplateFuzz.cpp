// Template files: a scene places the fuzzed template (beside the game's own, which it may extend or
// contain); it loads or is refused with a SceneError.
#include <cstddef>
#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneLoader.h"
#include "tests/fuzz/FuzzFiles.h"

namespace {

fuzz::fs::path Setup() {
    const fuzz::fs::path dir = fuzz::Scratch("template");
    fuzz::fs::copy(fuzz::Assets() / "templates", dir / "templates");
    std::ofstream(dir / "scene.json") << R"({"scene": "Main", "objects": [{"template": "Fuzzed"}]})";
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::fs::path dir = Setup();
    fuzz::Write(dir / "templates" / "Fuzzed.json", data, size);
    engine::Log::ClearLines();
    engine::Engine engine(1, "Main");
    try {
        engine::LoadScene(engine.scene(), dir / "scene.json", dir / "templates");
    } catch (const engine::SceneError&) {
    }
    return 0;
}
