#pragma once
// File systems made for a test: a small tmpfs (a tight disk) and a read-only view of a folder. Both
// need the right to mount (root, or a user namespace); a test without it is skipped with the reason.
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace engine::test {

class Mount {
  public:
    Mount() = default;
    ~Mount() { Unmount(); }
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;

    // A tmpfs of `bytes` at `at` (made if missing). Returns "" or why it could not be made.
    std::string Tmpfs(const std::filesystem::path& at, std::size_t bytes) {
        std::filesystem::create_directories(at);
        const std::string options = "size=" + std::to_string(bytes);
        if (::mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) != 0) return Why("a tmpfs");
        at_ = at;
        return "";
    }
    // `folder` seen read-only at `at`.
    std::string ReadOnlyView(const std::filesystem::path& folder, const std::filesystem::path& at) {
        std::filesystem::create_directories(at);
        if (::mount(folder.c_str(), at.c_str(), nullptr, MS_BIND, nullptr) != 0) return Why("a bind mount");
        at_ = at;
        if (::mount(nullptr, at.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            return Why("a read-only remount");
        return "";
    }
    void Unmount() {
        if (!at_.empty()) ::umount2(at_.c_str(), MNT_DETACH);
        at_.clear();
    }

  private:
    static std::string Why(const char* what) {
        return std::string("cannot mount ") + what + " here (" + std::strerror(errno) + ")";
    }
    std::filesystem::path at_;
};

}  // namespace engine::test
