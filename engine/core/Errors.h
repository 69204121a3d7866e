#pragma once
#include <stdexcept>
#include <string>

namespace engine {

// Thrown when game code uses a reference whose target is absent (never set, or destroyed).
class MissingReferenceError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Thrown by lookups of a key that is not there (registries, pools, panels).
class MissingKeyError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Thrown when a key is added twice to a registry that allows one entry per key.
class DuplicateKeyError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
