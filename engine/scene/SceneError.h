#pragma once
#include <stdexcept>
#include <string>

namespace engine {

// A scene or template file that cannot be loaded: "file: /json/pointer: what is wrong".
class SceneError : public std::runtime_error {
  public:
    SceneError(const std::string& file, const std::string& pointer, const std::string& what)
        : std::runtime_error(file + ": " + (pointer.empty() ? "/" : pointer) + ": " + what) {}
};

}  // namespace engine
