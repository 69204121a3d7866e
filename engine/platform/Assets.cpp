/*
 * Serves the game's data files through one replaceable reader and finds the folder they live in.
 * ReadAsset and AssetExists forward to the reader held in a shared state, which is the plain file
 * reader until SetAssetReader swaps it. The asset root sits in the same state: SetAssetRoot fixes
 * it, otherwise the first AssetRoot call searches for it and keeps the answer. Nothing here locks.
 */
#include "engine/platform/Assets.h"

#include <SDL.h>

#include <optional>
#include <vector>

#include "engine/platform/RegularFile.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

struct AssetState {
    // Unset and empty differ: an empty path is a root that was chosen, so only nullopt starts the
    // search.
    std::optional<fs::path> root;
    std::unique_ptr<AssetReader> reader = std::make_unique<FileAssetReader>();
};

AssetState& State() {
    static AssetState state;
    return state;
}

}  // namespace

bool FileAssetReader::Exists(const fs::path& path) const {
    // With the error code, a path that cannot be examined counts as absent instead of throwing.
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::string FileAssetReader::Read(const fs::path& path, std::uintmax_t maxBytes) const {
    try {
        return ReadRegularFile(path, maxBytes);
    } catch (const FileRefused& e) {
        throw AssetError(path, e.reason(), e.why() == FileRefused::Why::Missing);
    }
}

bool SdlAssetReader::Exists(const fs::path& path) const {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) return false;
    SDL_RWclose(file);
    return true;
}

std::string SdlAssetReader::Read(const fs::path& path, std::uintmax_t maxBytes) const {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    // SDL does not say why a file would not open; a phone's package has no unreadable files.
    if (!file) throw AssetError(path.string() + ": " + SDL_GetError(), true);
    std::string bytes;
    const Sint64 size = SDL_RWsize(file);
    if (size > 0 && static_cast<std::uintmax_t>(size) > maxBytes) {
        SDL_RWclose(file);
        throw AssetError(path, TooLargeReason(static_cast<std::uintmax_t>(size), maxBytes), false);
    }
    if (size > 0) bytes.resize(size_t(size));
    // An empty file skips the read and gives an empty string. A negative size also leaves both
    // counts at 0, so the size test below is what rejects it.
    const size_t got = bytes.empty() ? 0 : SDL_RWread(file, bytes.data(), 1, bytes.size());
    SDL_RWclose(file);
    if (size < 0 || got != bytes.size()) throw AssetError(path.string() + ": read failed", false);
    return bytes;
}

fs::path FindAssetRoot(const fs::path& program) {
    // build/bin/ragdoll-arena -> the checkout's assets; under node the program is the script, and
    // /proc/self/exe is node itself.
    std::error_code ec;
    std::vector<fs::path> bases;
    if (fs::path exe = fs::canonical("/proc/self/exe", ec); !ec) bases.push_back(std::move(exe));
    if (!program.empty())
        if (fs::path given = fs::absolute(program, ec); !ec) bases.push_back(std::move(given));
    // For /src/build/bin/game this tries /src/build/bin, /src/build, then /src; the nearest folder
    // holding assets/scenes wins. The running executable's parents come before those of `program`.
    for (const fs::path& base : bases)
        for (fs::path dir = base.parent_path(); !dir.empty() && dir != dir.root_path();
             dir = dir.parent_path())
            if (fs::is_directory(dir / "assets" / "scenes", ec)) return dir / "assets";
#ifdef RA_SOURCE_DIR
    return fs::path(RA_SOURCE_DIR) / "assets";
#else
    return "assets";  // a build that carries no path of the machine it was made on
#endif
}

void SetAssetRoot(fs::path root) {
    State().root = std::move(root);
}

const fs::path& AssetRoot() {
    AssetState& state = State();
    if (!state.root) state.root = FindAssetRoot();
    return *state.root;
}

std::unique_ptr<AssetReader> SetAssetReader(std::unique_ptr<AssetReader> reader) {
    std::unique_ptr<AssetReader> previous = std::move(State().reader);
    // Null becomes the file reader, so ReadAsset and AssetExists can call through the pointer
    // unchecked.
    State().reader = reader ? std::move(reader) : std::make_unique<FileAssetReader>();
    return previous;
}

std::string ReadAsset(const fs::path& path, std::uintmax_t maxBytes) {
    return State().reader->Read(path, maxBytes);
}

bool AssetExists(const fs::path& path) {
    return State().reader->Exists(path);
}

}  // namespace engine
