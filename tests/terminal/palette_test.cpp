// The colour registers as the terminal's palette entries: what is sent when
// they change, and how the terminal's answer to the palette question is
// told apart from keys typed meanwhile.
#include <gtest/gtest.h>

#include <string>

#include "platform/front/terminal/palette_probe.hpp"
#include "platform/front/terminal/terminal_palette.hpp"

namespace velmora::testing {
namespace {

using terminal::TerminalPalette;

// Each entry of the palette string is an index followed by one ";rgb:", so counting that piece
// counts entries, whatever their indexes or colours.
std::size_t entriesIn(const std::string& s) {
    std::size_t n = 0;
    for (auto at = s.find(";rgb:"); at != std::string::npos; at = s.find(";rgb:", at + 1)) ++n;
    return n;
}

TEST(TerminalPalette, SendsTheEntriesThatChangedInOneString) {
    std::array<Rgb6, 256> regs = defaultMode13Palette();
    TerminalPalette palette;
    std::string out;
    palette.update(regs, out);
    EXPECT_EQ(entriesIn(out), 256u) << "the first frame sets every entry";
    // Searching backwards from position 0 can match only at the very start, so this is a
    // starts-with test.
    EXPECT_EQ(out.rfind("\x1b]4;0;rgb:00/00/00;1;rgb:00/00/aa;", 0), 0u) << out.substr(0, 60);
    EXPECT_EQ(out.substr(out.size() - 2), "\x1b\\");
    EXPECT_NE(out.find(";15;rgb:ff/ff/ff;"), std::string::npos) << "6-bit 63 is 8-bit ff";

    out.clear();
    palette.update(regs, out);
    EXPECT_EQ(out, "") << "nothing changed";

    // Register 200 is set before 7, yet the string lists 7 first: entries go out in index order,
    // sharing one introducer and one terminator. Six bits widen by repeating their top bits: 32
    // becomes 128 + 2 = 0x82, and 63 becomes 0xff.
    regs[200] = Rgb6{63, 0, 32};
    regs[7] = Rgb6{1, 2, 3};
    palette.update(regs, out);
    EXPECT_EQ(out, "\x1b]4;7;rgb:04/08/0c;200;rgb:ff/00/82\x1b\\");

    out.clear();
    // The registers are the same as at the last update, so all 256 entries come back only because
    // forget() drops what was sent.
    palette.forget();
    palette.update(regs, out);
    EXPECT_EQ(entriesIn(out), 256u) << "after a new screen or a stop";
}

TEST(PaletteProbe, TheAnswersAreTakenOutAndTypingIsLeft) {
    struct Case {
        const char* what;
        std::string in;
        bool colour, attributes;
        std::string left;
    };
    // The attributes answer closes the question: a colour arriving after it is still removed from
    // the input but does not count. An unfinished answer stays in the input. The literal split
    // after \x07 keeps the hex escape from swallowing the "c" typed next.
    const Case cases[] = {
        {"xterm", "\x1b]4;0;rgb:0000/0000/0000\x1b\\\x1b[?64;1;2;6;9;15;18;21;22c", true, true, ""},
        {"tmux 3.3, no index", "\x1b]4;rgb:0000/0000/0000\x1b\\\x1b[?1;2c", true, true, ""},
        {"ended by BEL", "\x1b]4;0;rgb:0/0/0\x07\x1b[?62c", true, true, ""},
        {"no palette", "\x1b[?6c", false, true, ""},
        {"keys around the answers", "ab\x1b]4;0;rgb:0/0/0\x07" "c\x1b[?1;2cd\x1b[A", true, true, "abcd\x1b[A"},
        {"the colour not yet ended", "\x1b]4;0;rgb:00", false, false, "\x1b]4;0;rgb:00"},
        {"a colour after the attributes is not the answer", "\x1b[?1;2c\x1b]4;0;rgb:0/0/0\x07", false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string in = c.in;
        bool attributes = false;
        EXPECT_EQ(terminal::takeProbeAnswers(in, attributes), c.colour);
        EXPECT_EQ(attributes, c.attributes);
        EXPECT_EQ(in, c.left);
    }
}

}  // namespace
}  // namespace velmora::testing
