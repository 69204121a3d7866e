/*
 * Turns command-line strings into the values a run works with: typed preferences, the assets
 * folder and the scene's file. The functions stand alone, except that FindAssets also sets the
 * asset root for the whole program and so must run before assets are read.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>

#include "engine/core/Compat.h"
#include "engine/core/Quote.h"
#include "engine/platform/Assets.h"
#include "engine/platform/DataDir.h"

namespace app {

// Splits at the first "=" and then at the first ":" after it, so the value may hold both:
// a=string:x=1:2 gives key "a" and value "x=1:2". Only the member matching the type is filled.
PrefAssignment ParsePrefAssignment(const std::string& text) {
    const auto equals = text.find('=');
    if (equals == std::string::npos || equals == 0)
        throw std::invalid_argument("expected KEY=int:V, KEY=float:V or KEY=string:V, got " +
                                    engine::Quote(text));
    PrefAssignment out;
    out.key = text.substr(0, equals);
    const std::string typed = text.substr(equals + 1);
    const auto colon = typed.find(':');
    const std::string type = typed.substr(0, colon);
    const std::string value = colon == std::string::npos ? std::string() : typed.substr(colon + 1);
    if (colon == std::string::npos || (type != "int" && type != "float" && type != "string"))
        throw std::invalid_argument("the value of " + engine::Quote(out.key) +
                                    " must be int:V, float:V or string:V, got " + engine::Quote(typed));
    const char* begin = value.data();
    const char* end = begin + value.size();
    if (type == "int") {
        out.type = PrefAssignment::Type::Int;
        auto [ptr, ec] = std::from_chars(begin, end, out.i);
        // Refuses trailing text such as "12x" and numbers that do not fit, such as 3000000000.
        if (value.empty() || ec != std::errc() || ptr != end)
            throw std::invalid_argument(engine::Quote(value) + " is not a 32-bit integer (key " +
                                        engine::Quote(out.key) + ")");
    } else if (type == "float") {
        out.type = PrefAssignment::Type::Float;
        auto [ptr, ec] = compat::from_chars(begin, end, out.f);
        if (value.empty() || ec != std::errc() || ptr != end || !std::isfinite(out.f))
            throw std::invalid_argument(engine::Quote(value) + " is not a finite float (key " +
                                        engine::Quote(out.key) + ")");
    } else {
        // Unlike the numbers, a string may be empty: "a=string:" is accepted.
        out.type = PrefAssignment::Type::String;
        out.s = value;
    }
    return out;
}

std::filesystem::path DefaultDataDir() {
    return engine::DefaultDataDir();
}

std::filesystem::path FindAssets(const char* argv0) {
    // A null argv0 is replaced by an empty string.
    std::filesystem::path root = engine::FindAssetRoot(argv0 ? argv0 : "");
    // Everything read later (sounds, clips, sprites, fonts) is looked for under the same folder.
    engine::SetAssetRoot(root);
    return root;
}

std::filesystem::path ScenePath(const std::string& scene, const std::filesystem::path& assets) {
    // A path is used as given: "levels/Two" gets no ".json" added, while "Main" becomes
    // scenes/Main.json under the assets folder.
    if (scene.ends_with(".json") || scene.find('/') != std::string::npos) return scene;
    return assets / "scenes" / (scene + ".json");
}

}  // namespace app
