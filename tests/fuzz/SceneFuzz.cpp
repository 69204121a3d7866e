// Scene files: any bytes are loaded or refused with a SceneError; nothing else may escape.
#include <cstddef>
#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneLoader.h"
#include "tests/fuzz/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::fs::path dir = fuzz::Scratch("scene");
    const fuzz::fs::path file = dir / "scene.json";
    fuzz::Write(file, data, size);
    engine::Log::ClearLines();
    engine::Engine engine(1, "Main");
    try {
        engine::LoadScene(engine.scene(), file, fuzz::Assets() / "templates");
    } catch (const engine::SceneError&) {
    }
    return 0;
}
