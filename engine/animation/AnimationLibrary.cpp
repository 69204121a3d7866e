#include "engine/animation/AnimationLibrary.h"

#include <fstream>
#include <map>
#include <optional>

#include "engine/core/Errors.h"
#include "engine/scene/SceneError.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

fs::path DefaultRoot() {
    // build/bin/<program> -> the checkout's assets, as the runner finds them.
    std::error_code ec;
    const fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (!ec)
        for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path();
             dir = dir.parent_path())
            if (fs::is_directory(dir / "assets" / "scenes")) return dir / "assets" / "animation";
    return fs::path(RA_SOURCE_DIR) / "assets" / "animation";
}

struct Library {
    std::optional<fs::path> root;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers;
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips;
};

Library& TheLibrary() {
    static Library library;
    return library;
}

// Names come from scene data: they must not reach outside the folder.
bool PlainName(const std::string& name) {
    return !name.empty() && name.front() != '.' && name.find_first_of("/\\") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

Json ReadFile(const std::string& kind, const std::string& name, const fs::path& file) {
    if (!PlainName(name)) throw MissingKeyError("not a valid animation " + kind + " name: \"" + name + "\"");
    std::ifstream in(file);
    if (!in) throw MissingKeyError("no animation " + kind + " \"" + name + "\" (" + file.string() + ")");
    try {
        return Json::parse(in);
    } catch (const Json::exception& e) {  // a syntax error, or a number too large for a double
        throw SceneError(file.string(), "", e.what());
    }
}

}  // namespace

void AnimationLibrary::SetRoot(fs::path root) {
    Library& library = TheLibrary();
    library.root = std::move(root);
    ClearCache();
}

const fs::path& AnimationLibrary::Root() {
    Library& library = TheLibrary();
    if (!library.root) library.root = DefaultRoot();
    return *library.root;
}

void AnimationLibrary::ClearCache() {
    TheLibrary().controllers.clear();
    TheLibrary().clips.clear();
}

std::shared_ptr<const AnimationClip> AnimationLibrary::Clip(const std::string& name) {
    auto& clips = TheLibrary().clips;
    if (auto it = clips.find(name); it != clips.end()) return it->second;
    const fs::path file = Root() / (name + ".clip.json");
    auto clip = std::make_shared<const AnimationClip>(
        AnimationClip::FromJson(ReadFile("clip", name, file), name, file.string()));
    clips.emplace(name, clip);
    return clip;
}

std::shared_ptr<const AnimatorController> AnimationLibrary::Controller(const std::string& name) {
    auto& controllers = TheLibrary().controllers;
    if (auto it = controllers.find(name); it != controllers.end()) return it->second;
    const fs::path file = Root() / (name + ".controller.json");
    AnimatorController controller =
        AnimatorController::FromJson(ReadFile("controller", name, file), name, file.string());
    for (size_t i = 0; i < controller.states.size(); ++i) {
        AnimatorState& state = controller.states[i];
        if (state.clipName.empty()) continue;
        try {
            state.clip = Clip(state.clipName);
        } catch (const MissingKeyError& e) {
            throw SceneError(file.string(), "/states/" + std::to_string(i) + "/clip", e.what());
        }
    }
    auto shared = std::make_shared<const AnimatorController>(std::move(controller));
    controllers.emplace(name, shared);
    return shared;
}

}  // namespace engine
