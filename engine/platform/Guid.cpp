/*
 * Draws 16 random bytes, fixes the version and variant bits, and prints them as dashed hex.
 */
#include "engine/platform/Guid.h"

#include <cstdint>
#include <random>

namespace engine {

std::string NewGuid() {
    // Seeded once, on the first call; later calls only advance it.
    static std::mt19937_64 generator = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    uint8_t bytes[16];
    for (int i = 0; i < 16; i += 8) {
        const uint64_t word = generator();
        // Lowest byte first, whatever the machine's byte order.
        for (int b = 0; b < 8; ++b) bytes[i + b] = uint8_t(word >> (8 * b));
    }
    // Only the high four bits change: 0xab becomes 0x4b.
    bytes[6] = uint8_t((bytes[6] & 0x0f) | 0x40);  // version 4
    bytes[8] = uint8_t((bytes[8] & 0x3f) | 0x80);  // RFC variant
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
        out.push_back(kHex[bytes[i] >> 4]);
        out.push_back(kHex[bytes[i] & 0x0f]);
    }
    return out;
}

}  // namespace engine
