#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Prefs;
}

namespace game {

// Reading a key the game knows as the type the game keeps it in. A damaged or hand-edited save may
// hold it as another type, which the store reads as absent. What converts without loss is taken (an
// int where a float is kept, a whole float where an int is kept); anything else is no value, so the
// game plays with its default and says which key held what. The store keeps the stored value until
// the game next writes that key.
namespace StoredValue {

template <class T>
struct Read {
    std::optional<T> value;  // none when absent, or when it does not read as T
    std::string shown;       // what is stored, as the log shows it ("120", "2.5", "'abc'"); "" when absent
    std::string problem;     // why it does not read as T ("text, not a number"); "" when it does
};

Read<int> AsInt(const engine::Prefs& store, std::string_view key);
Read<double> AsNumber(const engine::Prefs& store, std::string_view key);
Read<std::string> AsText(const engine::Prefs& store, std::string_view key);

// One warning: "saved value KEY = SHOWN is not usable (PROBLEM); INSTEAD".
void SayNotUsable(std::string_view key, std::string_view shown, std::string_view problem,
                  std::string_view instead);

// The value read, or `fallback`: with the warning when the key holds something that does not read,
// ending in `instead`, or "using <fallback>" without it.
int IntOr(const engine::Prefs& store, std::string_view key, int fallback, std::string_view instead = {});
double NumberOr(const engine::Prefs& store, std::string_view key, double fallback);
std::string TextOr(const engine::Prefs& store, std::string_view key, std::string_view fallback);

}  // namespace StoredValue

}  // namespace game
