// The menu's number reader against any typed text: every read makes progress
// or reports the end, and a number is always within 0..65535.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "kit/device/console.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::size_t reads = 0;
    while (true) {
        std::uint16_t value = 0;
        auto before = in.tellg();
        velmora::NumberRead r = velmora::readNumber(in, value);
        if (r == velmora::NumberRead::End) break;
        if (in.tellg() == before && in.rdbuf()->sgetc() != EOF) __builtin_trap();  // stuck on the same text
        if (++reads > size + 1) __builtin_trap();
    }
    return 0;
}
