#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace app::simulate {

// Runs each command as a process of its own, at most `parallel` at a time. A child reports its
// progress as lines "minutes <done>" on its standard output; `onProgress(index, done)` hears them.
// True when every child exited with status 0.
bool RunInParallel(const std::vector<std::vector<std::string>>& commands, size_t parallel,
                   const std::function<void(size_t index, double minutes)>& onProgress);

}  // namespace app::simulate
