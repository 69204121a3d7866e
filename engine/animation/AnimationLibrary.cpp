/*
 * Turns a plain name into a parsed controller or clip and keeps the result in a process-wide
 * cache, so later requests share one immutable object. Both loaders look in the cache, read and
 * parse the file, and insert last. Loading a controller also loads the clips its states name,
 * through the same clip cache.
 */
#include "engine/animation/AnimationLibrary.h"

#include <map>
#include <optional>

#include "engine/core/Errors.h"
#include "engine/platform/Assets.h"
#include "engine/scene/SceneError.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

struct Library {
    fs::path root;  // empty: the assets' animation folder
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

// The name is checked before the disk is touched; the caller has only composed the path by then. A
// syntax error gets an empty JSON pointer, since no parsed document exists to point into.
Json ReadFile(const std::string& kind, const std::string& name, const fs::path& file) {
    if (!PlainName(name)) throw MissingKeyError("not a valid animation " + kind + " name: \"" + name + "\"");
    std::string text;
    try {
        text = ReadAsset(file);
    } catch (const AssetError&) {
        throw MissingKeyError("no animation " + kind + " \"" + name + "\" (" + file.string() + ")");
    }
    try {
        return Json::parse(text);
    } catch (const Json::exception& e) {  // a syntax error, or a number too large for a double
        throw SceneError(file.string(), "", e.what());
    }
}

}  // namespace

void AnimationLibrary::SetRoot(fs::path root) {
    Library& library = TheLibrary();
    library.root = std::move(root);
    // The caches are keyed by name alone, so entries from the old folder would otherwise answer
    // for the new one. Objects already handed out live on through their shared pointers.
    ClearCache();
}

fs::path AnimationLibrary::Root() {
    const Library& library = TheLibrary();
    return library.root.empty() ? AssetRoot() / "animation" : library.root;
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
    // Reached only after a successful parse, so a failed load leaves no entry and the next request
    // tries again.
    clips.emplace(name, clip);
    return clip;
}

std::shared_ptr<const AnimatorController> AnimationLibrary::Controller(const std::string& name) {
    auto& controllers = TheLibrary().controllers;
    if (auto it = controllers.find(name); it != controllers.end()) return it->second;
    const fs::path file = Root() / (name + ".controller.json");
    AnimatorController controller =
        AnimatorController::FromJson(ReadFile("controller", name, file), name, file.string());
    // The clips are filled in while the controller is still a mutable local; afterwards it is
    // shared as const.
    for (size_t i = 0; i < controller.states.size(); ++i) {
        AnimatorState& state = controller.states[i];
        if (state.clipName.empty()) continue;
        try {
            state.clip = Clip(state.clipName);
        } catch (const MissingKeyError& e) {
            // A clip that cannot be found is reported against the controller that names it: for
            // the third state the pointer is "/states/2/clip".
            throw SceneError(file.string(), "/states/" + std::to_string(i) + "/clip", e.what());
        }
    }
    auto shared = std::make_shared<const AnimatorController>(std::move(controller));
    controllers.emplace(name, shared);
    return shared;
}

}  // namespace engine
