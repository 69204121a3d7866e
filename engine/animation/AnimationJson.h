/*
 * Checks the type of each parsed JSON value before converting it, so a malformed animation file
 * stops at its first bad value. The caller passes a value's JSON pointer along with the value,
 * because a Json node does not know its own place in the document. Time and Vector are built on
 * Number and so share its finiteness check.
 */
#pragma once
// Reading helpers shared by the animation file parsers; every failure is a SceneError naming the
// file and the JSON pointer.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "engine/math/Math.h"
#include "engine/scene/ReadContext.h"
#include "engine/scene/SceneError.h"

namespace engine {

struct AnimationJson {
    // Held by reference, so the string must outlive this object.
    const std::string& file;

    [[noreturn]] void Fail(const std::string& pointer, const std::string& what) const {
        throw SceneError(file, pointer, what);
    }
    // The pointer names the enclosing object, since an absent member has none of its own.
    const Json& Member(const Json& object, const char* key, const std::string& pointer) const {
        if (!object.contains(key)) Fail(pointer, std::string("missing \"") + key + "\"");
        return object.at(key);
    }
    float Number(const Json& value, const std::string& pointer) const {
        if (!value.is_number()) Fail(pointer, "expected a number");
        const float number = value.get<float>();
        // A number such as 1e300 is valid as a double but too large for a float, where it turns
        // into infinity and is refused here.
        if (!std::isfinite(number)) Fail(pointer, "expected a finite number");
        return number;
    }
    float Time(const Json& value, const std::string& pointer) const {
        const float time = Number(value, pointer);
        if (time < 0) Fail(pointer, "a time cannot be negative");
        return time;
    }
    bool Bool(const Json& value, const std::string& pointer) const {
        if (!value.is_boolean()) Fail(pointer, "expected true or false");
        return value.get<bool>();
    }
    std::string String(const Json& value, const std::string& pointer) const {
        if (!value.is_string()) Fail(pointer, "expected a string");
        return value.get<std::string>();
    }
    // Keys starting with "//" are comments.
    void OnlyKeys(const Json& object, std::initializer_list<const char*> known,
                  const std::string& pointer) const {
        for (const auto& item : object.items()) {
            // A plain reference: clang 14 cannot capture a structured binding in a lambda.
            const std::string& key = item.key();
            if (key.starts_with("//")) continue;
            if (std::none_of(known.begin(), known.end(), [&](const char* k) { return key == k; }))
                Fail(pointer + "/" + key, "unknown key");
        }
    }
    Vector3 Vector(const Json& value, const std::string& pointer) const {
        // The size is tested before the elements are indexed, because indexing a const Json array
        // past its end is undefined.
        if (!value.is_array() || value.size() != 3) Fail(pointer, "expected an array of 3 numbers");
        return {Number(value[0], pointer + "/0"), Number(value[1], pointer + "/1"),
                Number(value[2], pointer + "/2")};
    }
};

}  // namespace engine
