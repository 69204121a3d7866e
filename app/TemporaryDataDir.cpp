/*
 * Makes a uniquely named folder on construction and removes the whole tree on destruction.
 */
#include "app/TemporaryDataDir.h"

#include <stdlib.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace app {

TemporaryDataDir::TemporaryDataDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ragdoll-arena-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::filesystem::filesystem_error("cannot make a temporary data folder", pattern,
                                                std::error_code(errno, std::generic_category()));
    // mkdtemp has replaced the X's in place, so pattern now holds the real folder name.
    path_ = pattern;
}

TemporaryDataDir::~TemporaryDataDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace app
