// Runner scripts: any bytes parse or are refused with a ScriptError.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        app::ParseScript(std::string(reinterpret_cast<const char*>(data), size), "fuzz.script");
    } catch (const app::ScriptError&) {
    }
    return 0;
}
