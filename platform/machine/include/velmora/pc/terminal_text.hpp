// Text from files, folders or scripts on its way to a real terminal. A
// terminal takes some bytes as commands (ESC above all: it can retitle,
// clear or reprogram the terminal), so no such byte may come from data.
#pragma once

#include <string>
#include <string_view>

namespace velmora {

// `utf8` with every control character but newline and tab shown as its code
// page 437 glyph (ESC as U+2190, BEL as U+2022), and bytes that are not UTF-8
// or are C1 controls as U+FFFD.
std::string safeForTerminal(std::string_view utf8);

// The same for a value or a path inside a one-line message: newline, return
// and tab are shown as \n, \r and \t, so the message stays one line.
std::string oneLine(std::string_view utf8);

}  // namespace velmora
