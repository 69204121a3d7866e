#pragma once
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

namespace engine {

// The game's data files: scenes, templates, animation clips and controllers, sounds, sprites and
// fonts. Every read of one goes through ReadAsset, so a phone can serve them from its package
// instead of a folder. Paths are as the loaders build them: AssetRoot() / "templates" / ... for the
// game's own files, or any other path (a scene named on the command line, a test's folder).
// Main thread only.

// A data file that cannot be read; `missing()` when there is no such file at all.
class AssetError : public std::runtime_error {
  public:
    AssetError(const std::string& what, bool missing)
        : std::runtime_error(what), missing_(missing), reason_(what) {}
    AssetError(const std::filesystem::path& path, const std::string& reason, bool missing)
        : std::runtime_error(path.string() + ": " + reason), missing_(missing), reason_(reason) {}
    bool missing() const { return missing_; }
    // What is wrong, without the path when the reader gave it apart.
    const std::string& reason() const { return reason_; }

  private:
    bool missing_;
    std::string reason_;
};

// No limit on an asset's size: the game's own data files.
inline constexpr std::uintmax_t kAnySize = std::numeric_limits<std::uintmax_t>::max();

// Where data files come from.
class AssetReader {
  public:
    virtual ~AssetReader() = default;
    virtual bool Exists(const std::filesystem::path& path) const = 0;
    // The whole file; throws AssetError, also for a file of more than `maxBytes`.
    virtual std::string Read(const std::filesystem::path& path, std::uintmax_t maxBytes) const = 0;
};

// Files in the file system: the desktop's reader, and the one in place unless another is installed.
// Only regular files are read (engine/platform/RegularFile.h): a folder, a FIFO or a device is
// refused unopened.
class FileAssetReader : public AssetReader {
  public:
    bool Exists(const std::filesystem::path& path) const override;
    std::string Read(const std::filesystem::path& path, std::uintmax_t maxBytes) const override;
};

// Files through SDL's file streams. On a phone, SDL reads a relative path from the package's own
// assets and an absolute one from the file system; on a desktop both are files.
class SdlAssetReader : public AssetReader {
  public:
    bool Exists(const std::filesystem::path& path) const override;
    std::string Read(const std::filesystem::path& path, std::uintmax_t maxBytes) const override;
};

// The folder of the game's own data. Unless set: assets/ above the running program (a build tree
// inside the checkout), else the source tree's. A phone sets the empty path: its package's assets.
void SetAssetRoot(std::filesystem::path root);
const std::filesystem::path& AssetRoot();
// assets/ above `program` (or above the running program when that is unknown), else the sources'.
std::filesystem::path FindAssetRoot(const std::filesystem::path& program = {});

// Installs the reader every read goes through (null: files); returns the one it replaces.
std::unique_ptr<AssetReader> SetAssetReader(std::unique_ptr<AssetReader> reader);

// Files from outside (a scene named on the command line) are read with a limit.
std::string ReadAsset(const std::filesystem::path& path, std::uintmax_t maxBytes = kAnySize);
bool AssetExists(const std::filesystem::path& path);

}  // namespace engine
