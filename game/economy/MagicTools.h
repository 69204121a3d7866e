#pragma once

#include <string>

namespace game {

// The symbols a number is written with. The default is the invariant culture.
struct NumberCulture {
    std::string decimalSeparator = ".";
    std::string negativeSign = "-";
    std::string positiveInfinitySymbol = "Infinity";
    std::string negativeInfinitySymbol = "-Infinity";
    std::string nanSymbol = "NaN";
};

// Short money texts with a thousands suffix: "K", "M", "G" (thousand millions), "T" (million millions).
// The float and double paths deliberately differ in where they work in single precision, so that the
// texts match what players have always seen (1055 is "1.05K", not "1.06K").
class MagicTools {
  public:
    MagicTools() = delete;

    // The amount rounded to decimalPlaces (ties to even), in the general format of at most 15
    // significant digits, followed by its suffix: 1234 -> "1.23K", 1500 -> "1.5K", 999.999 -> "1000".
    // Throws std::out_of_range when decimalPlaces is outside 0..15.
    static std::string ConvertToKMGString(float data, int decimalPlaces = 2);

    // The scaled, rounded number; `unit` receives the suffix ("" when there is none).
    // The double form scales in double throughout; the float form rounds exactly like
    // ConvertToKMGString. Both throw std::out_of_range when decimalPlaces is outside 0..15.
    static double ConvertToKMG(double data, std::string& unit, int decimalPlaces = 2);
    static float ConvertToKMG(float data, std::string& unit, int decimalPlaces = 2);

    // Small magnitudes with a metric prefix ("m", "u", "n", "p"), rounded to 2 places: 0.5 -> 500 "m".
    // Each range excludes its lower bound, so 1 is 1000 "m"; 0 and NaN fall into "p".
    static double ConvertToMUN(double data, std::string& unit);

    // Symbols used by ConvertToKMGString. Process-wide, like the platform's current culture: set it at
    // start-up, before any formatting.
    static const NumberCulture& Culture();
    static void SetCulture(NumberCulture culture);
};

}  // namespace game
