// The terminal's input decoder against any bytes, fed in pieces of any size:
// it never crashes, holds back only a bounded unfinished sequence, and the
// events it gives do not depend on where the pieces were cut.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/front/terminal/input_decoder.hpp"

using velmora::terminal::InputDecoder;
using velmora::terminal::InputEvent;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string_view all(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::size_t piece = data[0] % 16 + 1;

    InputDecoder whole, pieces;
    std::vector<InputEvent> a, b;
    whole.feed(all, a);
    whole.flush(a);
    for (std::size_t at = 0; at < all.size(); at += piece) pieces.feed(all.substr(at, piece), b);
    pieces.flush(b);
    if (whole.holding() || pieces.holding()) __builtin_trap();
    if (a.size() > all.size() * 2 + 2) __builtin_trap();
    if (a != b) __builtin_trap();
    return 0;
}
