#include "engine/scene/TemplateLibrary.h"

#include "engine/core/Scene.h"
#include "engine/platform/Assets.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ObjectBuilder.h"
#include "engine/scene/ReadContext.h"

namespace engine {

nlohmann::json ReadJsonFile(const std::filesystem::path& file) {
    std::string text;
    try {
        text = ReadAsset(file, kMaxSceneFileBytes);
    } catch (const AssetError& e) {
        throw SceneError(file.string(), "", e.missing() ? "cannot be read" : e.reason());
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // nlohmann reports a byte offset; people want a line and a column.
        size_t line = 1, column = 1;
        for (size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        std::string what = e.what();
        // Drop nlohmann's "[json.exception...] parse error at line L, column C: " prefix; the reason
        // itself may hold ": " ("last read: ..."), and what was last read may be a whole long string.
        if (auto colon = what.find(": "); colon != std::string::npos) what = what.substr(colon + 2);
        throw SceneError(file.string(), "",
                         "syntax error at line " + std::to_string(line) + ", column " +
                             std::to_string(column) + ": " + Shortened(what));
    } catch (const nlohmann::json::exception& e) {
        // A number too large for a double is refused as a value, with no position.
        std::string what = e.what();
        if (auto space = what.find("] "); space != std::string::npos) what = what.substr(space + 2);
        throw SceneError(file.string(), "", "cannot be read as JSON: " + what);
    }
}

GameObject& TemplateLibrary::Get(const std::string& name) {
    if (auto it = loaded_.find(name); it != loaded_.end()) return *it->second;
    // A name is one file name in the folder: no path, and short enough for any file system (a long
    // one made the file system refuse the lookup itself).
    const bool plain = !name.empty() && name.size() <= kMaxNameBytes &&
                       name.find_first_of(std::string_view("/\0", 2)) == std::string::npos &&
                       name.find("..") == std::string::npos;
    if (!plain) {
        const std::string shown = Shortened(name);
        throw SceneError((folder_ / (shown + ".json")).string(), "",
                         "not a template name: " + Quote(name) + " (a plain file name of at most " +
                             std::to_string(kMaxNameBytes) + " bytes)");
    }
    const std::filesystem::path file = folder_ / (name + ".json");
    if (!AssetExists(file)) throw SceneError(file.string(), "", "no such template file");
    if (loading_.contains(name))
        throw SceneError(file.string(), "", "template '" + name + "' extends or contains itself");
    loading_.insert(name);

    const nlohmann::json desc = ReadJsonFile(file);
    ReadContext ctx(scene_, file.string(), this);
    if (!desc.is_object()) ctx.Fail("", "a template file holds one object description");
    GameObject* root = nullptr;
    if (desc.contains("extends")) {
        if (!desc["extends"].is_string()) ctx.Fail("/extends", "expected the name of a template");
        GameObject* base = nullptr;
        try {
            base = &Get(desc["extends"].get<std::string>());
        } catch (const SceneError& e) {
            ctx.Fail("/extends", e.what());
        }
        MakeRoom(CloneSize(*base), "/extends", ctx);
        root = &CloneTemplate(*base);
    } else {
        MakeRoom(1, "", ctx);
        root = &scene_.CreateTemplate(name);
    }
    root->SetName(name);
    ctx.scopeRoot = root;
    ApplyObject(*root, desc, "", ctx);
    ctx.ResolveAll();
    loading_.erase(name);
    loaded_.emplace(name, root);
    return *root;
}

}  // namespace engine
