/*
 * Each As function asks the store which type the key holds, then fetches with the getter of that
 * type, and answers with a value, a problem, or neither when the key is absent. The Or functions
 * reduce that answer to a plain value and warn only when there is a problem, so an absent key
 * takes the fallback silently. The store is only read here.
 */
#include "game/framework/StoredValue.h"

#include <cmath>

#include "engine/core/Compat.h"
#include "engine/core/Log.h"
#include "engine/core/Quote.h"
#include "engine/prefs/Prefs.h"

namespace game::StoredValue {

namespace {

using Type = engine::Prefs::Type;

// What the key holds, as the log shows it.
std::string Shown(const engine::Prefs& store, std::string_view key, Type type) {
    switch (type) {
        case Type::Int:
            return engine::GroupedDecimal(std::to_string(store.GetInt(key, 0)));
        case Type::Float:
            return engine::ShownFloat(store.GetFloat(key, 0.0f));
        case Type::String:
            break;
    }
    return engine::Quote(store.GetString(key, ""));
}

// The opening step of the As functions. For an absent key `type` stays empty, and so do the value,
// `shown` and `problem`, which the callers return unchanged.
template <class T>
Read<T> Start(const engine::Prefs& store, std::string_view key, std::optional<Type>& type) {
    Read<T> read;
    type = store.TypeOf(key);
    if (type) read.shown = Shown(store, key, *type);
    return read;
}

}  // namespace

Read<int> AsInt(const engine::Prefs& store, std::string_view key) {
    std::optional<Type> type;
    Read<int> read = Start<int>(store, key, type);
    if (!type) return read;
    if (*type == Type::Int) {
        read.value = store.GetInt(key, 0);
    } else if (*type == Type::String) {
        read.problem = "text, not a number";
    } else if (const float f = store.GetFloat(key, 0.0f); !std::isfinite(f) || std::trunc(f) != f) {
        // Infinity equals its own truncation, so it takes the isfinite test to refuse it; 2.5
        // truncates to 2 and fails the comparison.
        read.problem = "a float, not a whole number";
    } else if (f < -2147483648.0f || f >= 2147483648.0f) {
        // The upper bound is exclusive because 2147483648 is one past the largest int, while
        // -2147483648 fits exactly. Casting a float outside this range would be undefined
        // behaviour.
        read.problem = "a float, out of an int's range";
    } else {
        read.value = static_cast<int>(f);
    }
    return read;
}

Read<double> AsNumber(const engine::Prefs& store, std::string_view key) {
    std::optional<Type> type;
    Read<double> read = Start<double>(store, key, type);
    if (!type) return read;
    if (*type == Type::Float)
        read.value = store.GetFloat(key, 0.0f);
    else if (*type == Type::Int)
        read.value = store.GetInt(key, 0);  // every int is a double exactly
    else
        read.problem = "text, not a number";
    return read;
}

Read<std::string> AsText(const engine::Prefs& store, std::string_view key) {
    std::optional<Type> type;
    Read<std::string> read = Start<std::string>(store, key, type);
    if (!type) return read;
    if (*type == Type::String)
        read.value = store.GetString(key, "");
    else
        read.problem = *type == Type::Int ? "an int, not text" : "a float, not text";
    return read;
}

void SayNotUsable(std::string_view key, std::string_view shown, std::string_view problem,
                  std::string_view instead) {
    engine::Log::Warning("saved value " + std::string(key) + " = " + std::string(shown) + " is not usable (" +
                         std::string(problem) + "); " + std::string(instead));
}

// With the text 'abc' stored, a fallback of 3 and no `instead`, the warning ends in "(text, not a
// number); using 3" and 3 is returned.
int IntOr(const engine::Prefs& store, std::string_view key, int fallback, std::string_view instead) {
    const Read<int> read = AsInt(store, key);
    if (!read.problem.empty())
        SayNotUsable(key, read.shown, read.problem,
                     instead.empty() ? "using " + engine::GroupedDecimal(std::to_string(fallback))
                                     : std::string(instead));
    return read.value.value_or(fallback);
}

double NumberOr(const engine::Prefs& store, std::string_view key, double fallback) {
    const Read<double> read = AsNumber(store, key);
    if (!read.problem.empty())
        SayNotUsable(key, read.shown, read.problem, "using " + engine::ShownFloat(fallback));
    return read.value.value_or(fallback);
}

std::string TextOr(const engine::Prefs& store, std::string_view key, std::string_view fallback) {
    Read<std::string> read = AsText(store, key);
    if (!read.problem.empty()) SayNotUsable(key, read.shown, read.problem, "using " + std::string(fallback));
    // `read` is not const, unlike in the other Or functions, so that the text can be moved out
    // instead of copied.
    return read.value ? std::move(*read.value) : std::string(fallback);
}

}  // namespace game::StoredValue
