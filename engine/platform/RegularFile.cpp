#include "engine/platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Quote.h"

namespace engine {

namespace {

using Why = FileRefused::Why;

std::string NotRegular(mode_t mode) {
    if (S_ISDIR(mode)) return "is a directory, not a file";
    if (S_ISFIFO(mode)) return "is a FIFO, not a regular file";
    if (S_ISCHR(mode)) return "is a character device, not a regular file";
    if (S_ISBLK(mode)) return "is a block device, not a regular file";
    if (S_ISSOCK(mode)) return "is a socket, not a regular file";
    return "is not a regular file";
}

// Refuses what is not a regular file of at most `maxBytes`.
void Check(const std::filesystem::path& file, const struct stat& st, std::uintmax_t maxBytes) {
    if (!S_ISREG(st.st_mode)) throw FileRefused(file, Why::NotRegular, NotRegular(st.st_mode));
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        throw FileRefused(file, Why::TooLarge,
                          TooLargeReason(static_cast<std::uintmax_t>(st.st_size), maxBytes));
    }
}

FileRefused Failed(const std::filesystem::path& file, int error) {
    const bool missing = error == ENOENT || error == ENOTDIR;
    return FileRefused(file, missing ? Why::Missing : Why::Unreadable,
                       missing ? "no such file" : std::strerror(error));
}

struct Descriptor {
    int fd;
    ~Descriptor() { ::close(fd); }
};

}  // namespace

std::string TooLargeReason(std::uintmax_t size, std::uintmax_t maxBytes) {
    return "is " + Grouped(size) + " bytes; at most " + Grouped(maxBytes) + " are read";
}

std::string ReadRegularFile(const std::filesystem::path& file, std::uintmax_t maxBytes) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) throw Failed(file, errno);
    Check(file, st, maxBytes);
    // Non-blocking, in case the name now stands for a FIFO: opening one would wait for a writer.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw Failed(file, errno);
    const Descriptor closer{fd};
    // What was opened is what counts: the name may have been pointed elsewhere since the look.
    if (::fstat(fd, &st) != 0) throw Failed(file, errno);
    Check(file, st, maxBytes);

    // The size seen when it was opened is what is read: a file that grows meanwhile is not
    // followed past it.
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw Failed(file, errno);
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

}  // namespace engine
