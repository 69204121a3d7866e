#pragma once
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace engine {

// A file that was not read, and why. `what()` is "<file>: <reason>".
class FileRefused : public std::runtime_error {
  public:
    enum class Why {
        Missing,     // no such file
        NotRegular,  // a directory, a FIFO, a device, a socket
        TooLarge,    // more bytes than the reader takes
        Unreadable,  // it exists, but opening or reading it failed
    };
    FileRefused(const std::filesystem::path& file, Why why, std::string reason)
        : std::runtime_error(file.string() + ": " + reason), why_(why), reason_(std::move(reason)) {}
    Why why() const { return why_; }
    // What is wrong, without the file's name: "is a directory".
    const std::string& reason() const { return reason_; }

  private:
    Why why_;
    std::string reason_;
};

// Why a file of `size` bytes is not read under a limit of `maxBytes`: "is 5,000,000 bytes; at most ...".
std::string TooLargeReason(std::uintmax_t size, std::uintmax_t maxBytes);

// The whole of a regular file of at most `maxBytes` bytes. Anything else is refused before a byte
// is read: what is not a regular file is never opened (a FIFO would block, /dev/zero never ends),
// and the size is checked first. Throws FileRefused.
std::string ReadRegularFile(const std::filesystem::path& file, std::uintmax_t maxBytes);

}  // namespace engine
