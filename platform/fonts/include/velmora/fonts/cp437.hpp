// Code page 437: the character set of the virtual PC's text modes, and the
// 8x16 font its VGA card draws them with.
#pragma once

#include <cstdint>
#include <string>

namespace velmora::fonts {

// 256 glyphs of 16 rows each, top row first; bit 7 of a row byte is the
// leftmost pixel.  Codes 0x00, 0x20 and 0xFF are blank.
extern const std::uint8_t cp437Glyphs[256][16];

// The Unicode character each code shows.  Codes 0x01..0x1F and 0x7F have
// their graphic meaning (0x01 = U+263A smiley, 0x7F = U+2302 house); code
// 0x00 is shown as U+0020 SPACE.
extern const char32_t cp437Unicode[256];

// The UTF-8 encoding of cp437Unicode[code].
std::string cp437ToUtf8(std::uint8_t code);

// The code showing character c, or -1 when no code does.  U+0020 gives 0x20
// (not 0x00); C0 control characters and U+007F give -1.
int unicodeToCp437(char32_t c);

}  // namespace velmora::fonts
