// The stroked-font reader against any bytes: a font or an error, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "velmora/fonts/stroke_font.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto font = velmora::fonts::parseJhf({reinterpret_cast<const char*>(data), size}, &error);
    if (font) {
        int plotted = 0;
        velmora::fonts::drawStrokeText(*font, 0.5, 0, 0, "Ab", [&](int, int) { ++plotted; });
    }
    return 0;
}
