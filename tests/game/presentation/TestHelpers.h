#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/math/Math.h"

namespace game::test {

// "P" and 3 give "P3". Built by appending: GCC 12 warns falsely about `"P" + std::to_string(i)` once inlined.
inline std::string Name(const char* prefix, size_t i) {
    std::string name = prefix;
    name.append(std::to_string(i));
    return name;
}

inline ::testing::AssertionResult Near(const engine::Vector3& actual, const engine::Vector3& expected,
                                       float eps = 1e-3f) {
    if (glm::length(actual - expected) <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x << ", "
           << expected.y << ", " << expected.z << ")";
}

}  // namespace game::test
