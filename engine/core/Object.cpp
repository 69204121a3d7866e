/*
 * Marks objects as gone for the handles that watch them, and makes the readable type names used in
 * the error for an absent reference.
 */
#include "engine/core/Object.h"

#include <cxxabi.h>

#include <cstdlib>

namespace engine {

Object::~Object() {
    // The token is shared with the handles and can outlive the object, so they can still read it
    // afterwards.
    life_->alive = false;
}

namespace detail {
void ThrowMissing(const char* type) {
    throw MissingReferenceError(std::string("the ") + type + " reference is absent (never set or destroyed)");
}
}  // namespace detail

std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : type.name();
    // The demangled name is malloc'ed; freeing null after a failure does nothing.
    std::free(demangled);
    // Drop namespaces but keep template arguments readable: "engine::Ref<game::X>" -> "Ref<game::X>".
    const auto angle = name.find('<');
    const auto scope = name.rfind("::", angle == std::string::npos ? std::string::npos : angle);
    if (scope != std::string::npos) name = name.substr(scope + 2);
    return name;
}

}  // namespace engine
