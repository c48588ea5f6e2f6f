// The topic-file reader against any bytes: it ends, never returns a carriage
// return or a Ctrl-Z, and stays failed once it has failed.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "lessons/topic_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    char c;
    std::size_t n = 0;
    while (velmora::readTextChar(in, c)) {
        if (c == '\r' || c == 26 || ++n > size) __builtin_trap();
    }
    if (velmora::readTextChar(in, c)) __builtin_trap();
    return 0;
}
