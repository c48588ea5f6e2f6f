// The input-script parser against any text: it accepts or names a line, and
// never crashes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "velmora/pc/input_script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velmora::InputScript script;
    velmora::ScriptError error;
    if (!velmora::parseInputScript({reinterpret_cast<const char*>(data), size}, script, error)) {
        if (error.line < 1 || error.message.empty()) __builtin_trap();
    }
    return 0;
}
