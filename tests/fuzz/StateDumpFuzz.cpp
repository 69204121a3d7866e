// The state dump: a small scene and store built from the input (names, tags, layers, positions,
// texts, preference keys and values, log lines: any bytes, any numbers, NaN and infinities among
// them) is written as the runner writes it, and what is written reads back as JSON.
#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/StateDump.h"
#include "engine/ui/Text.h"
#include "tests/fuzz/FuzzFiles.h"

namespace {

// Any float, not only the finite ones a range would give.
float AnyFloat(FuzzedDataProvider& in) {
    return std::bit_cast<float>(in.ConsumeIntegral<std::uint32_t>());
}

std::string Text(FuzzedDataProvider& in) {
    return in.ConsumeRandomLengthString(64);
}

void FillStore(FuzzedDataProvider& in, engine::Prefs& prefs) {
    for (int n = in.ConsumeIntegralInRange(0, 8); n > 0; --n) {
        const std::string key = Text(in);
        switch (in.ConsumeIntegralInRange(0, 2)) {
            case 0:
                prefs.SetInt(key, in.ConsumeIntegral<int>());
                break;
            case 1:
                prefs.SetFloat(key, AnyFloat(in));
                break;
            default:
                prefs.SetString(key, Text(in));
                break;
        }
    }
}

void FillScene(FuzzedDataProvider& in, engine::Scene& scene) {
    std::vector<engine::GameObject*> objects;
    for (int n = in.ConsumeIntegralInRange(0, 6); n > 0; --n) {
        engine::Transform* parent = nullptr;
        if (!objects.empty() && in.ConsumeBool())
            parent = &objects[in.ConsumeIntegralInRange<std::size_t>(0, objects.size() - 1)]->transform();
        engine::GameObject& object = scene.CreateObject(Text(in), parent);
        object.tag = Text(in);
        object.layer = in.ConsumeIntegral<int>();
        object.transform().SetLocalPosition({AnyFloat(in), AnyFloat(in), AnyFloat(in)});
        if (in.ConsumeBool()) {
            auto& text = object.AddComponent<engine::Text>();
            text.text = Text(in);
            text.fontSize = in.ConsumeIntegral<int>();
            text.outlineWidth = AnyFloat(in);
        }
        object.SetActive(in.ConsumeBool());
        objects.push_back(&object);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::fs::path file = fuzz::Scratch("state-dump") / "dump.json";
    FuzzedDataProvider in(data, size);
    engine::Log::ClearLines();
    engine::Engine engine(1, Text(in));
    engine.SetPrefs(engine::Prefs::InMemory());
    FillStore(in, engine.prefs());
    FillScene(in, engine.scene());
    for (int n = in.ConsumeIntegralInRange(0, 4); n > 0; --n)
        engine::Log::Write(static_cast<engine::Log::Level>(in.ConsumeIntegralInRange(0, 2)), Text(in));
    if (in.ConsumeBool()) engine.Frame(in.ConsumeFloatingPointInRange(0.0f, 1.0f));

    const std::string text = engine::DumpStateText(engine, 2);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text << '\n';
    (void)nlohmann::ordered_json::parse(text);  // throws, and so fails, on anything not JSON
    return 0;
}
