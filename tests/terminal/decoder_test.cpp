// The terminal's input decoder: what keys and the mouse send, as the PC's
// key codes and mouse reports; the same in any pieces; never stuck on noise.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/front/terminal/input_decoder.hpp"
#include "velmora/pc/key_queue.hpp"

namespace velmora::testing {
namespace {

using terminal::InputDecoder;
using terminal::InputEvent;
using Events = std::vector<InputEvent>;

InputEvent K(int code) { return {InputEvent::Key, std::uint8_t(code)}; }
InputEvent X(ExtendedKey k) { return {InputEvent::ExtendedKey, std::uint8_t(k)}; }
InputEvent X(int scan) { return {InputEvent::ExtendedKey, std::uint8_t(scan)}; }
InputEvent M(int col, int row, int buttons) { return {InputEvent::Mouse, 0, col, row, buttons}; }
const InputEvent ctrlC{InputEvent::Interrupt};

std::string describe(const Events& events) {
    std::string s;
    for (const auto& e : events) {
        switch (e.kind) {
        case InputEvent::Key: s += "key " + std::to_string(e.code); break;
        case InputEvent::ExtendedKey: s += "0," + std::to_string(e.code); break;
        case InputEvent::Mouse:
            s += "mouse " + std::to_string(e.col) + "," + std::to_string(e.row) + " b" + std::to_string(e.buttons);
            break;
        case InputEvent::Interrupt: s += "ctrl-c"; break;
        }
        s += "; ";
    }
    return s;
}

// What the bytes give when they arrive in pieces of `piece` bytes (0: all at
// once), and then nothing more comes.
Events decode(const std::string& bytes, std::size_t piece = 0) {
    InputDecoder d;
    Events out;
    if (piece == 0) piece = bytes.size() + 1;
    for (std::size_t at = 0; at < bytes.size(); at += piece) d.feed(std::string_view(bytes).substr(at, piece), out);
    d.flush(out);
    EXPECT_FALSE(d.holding());
    return out;
}

struct Case {
    const char* bytes_;
    std::size_t size;  // for bytes with a NUL in them
    Events events;
    std::string bytes() const { return size ? std::string(bytes_, size) : std::string(bytes_); }
};

const Case cases[] = {
    // Plain keys, control keys, Enter in both forms and CR LF as one.
    {"aZ5 ~", 0, {K('a'), K('Z'), K('5'), K(' '), K('~')}},
    {"\r", 0, {K(13)}},
    {"\n", 0, {K(13)}},
    {"\r\n\r\n", 0, {K(13), K(13)}},
    {"\n\n", 0, {K(13), K(13)}},
    {"\x7f\x08\t", 0, {K(8), K(8), K(9)}},
    {"\x01\x1a", 0, {K(1), K(26)}},
    {"\x00", 1, {X(3)}},  // Ctrl-@: 0, 3, as on the PC
    {"ab\x03z", 0, {K('a'), K('b'), ctrlC, K('z')}},
    // Esc alone, twice, and before a key (Alt-x).
    {"\x1b", 0, {K(27)}},
    {"\x1b\x1b", 0, {K(27), K(27)}},
    {"\x1bx", 0, {K(27), K('x')}},
    {"\x1b[", 0, {K(27), K('[')}},
    // UTF-8 typing becomes CP437; a character the PC lacks is lost.
    {"\xc3\xa9\xc3\xbc\xc2\xa3", 0, {K(0x82), K(0x81), K(0x9C)}},
    {"\xe2\x96\x91\xe2\x98\xba", 0, {K(0xB0), K(0x01)}},
    {"\xe2\x82\xac!", 0, {K('!')}},
    // Cursor keys, Home and End: CSI and SS3 forms, with and without modifiers.
    {"\x1b[A\x1b[B\x1b[C\x1b[D", 0, {X(ExtendedKey::Up), X(ExtendedKey::Down), X(ExtendedKey::Right), X(ExtendedKey::Left)}},
    {"\x1bOA\x1bOB\x1bOC\x1bOD", 0, {X(ExtendedKey::Up), X(ExtendedKey::Down), X(ExtendedKey::Right), X(ExtendedKey::Left)}},
    {"\x1b[H\x1b[F\x1bOH\x1bOF", 0, {X(ExtendedKey::Home), X(ExtendedKey::End), X(ExtendedKey::Home), X(ExtendedKey::End)}},
    {"\x1b[1;5A\x1b[1;2F", 0, {X(ExtendedKey::Up), X(ExtendedKey::End)}},
    // CSI n ~.
    {"\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~", 0,
     {X(ExtendedKey::Home), X(ExtendedKey::Insert), X(ExtendedKey::Delete), X(ExtendedKey::End), X(ExtendedKey::PageUp),
      X(ExtendedKey::PageDown)}},
    {"\x1b[7~\x1b[8~\x1b[3;5~", 0, {X(ExtendedKey::Home), X(ExtendedKey::End), X(ExtendedKey::Delete)}},
    // F1..F12 in their VT, xterm and Linux console forms.
    {"\x1bOP\x1bOQ\x1bOR\x1bOS", 0, {X(ExtendedKey::F1), X(ExtendedKey::F2), X(ExtendedKey::F3), X(ExtendedKey::F4)}},
    {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", 0,
     {X(ExtendedKey::F1), X(ExtendedKey::F2), X(ExtendedKey::F3), X(ExtendedKey::F4), X(ExtendedKey::F5)}},
    {"\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", 0,
     {X(ExtendedKey::F6), X(ExtendedKey::F7), X(ExtendedKey::F8), X(ExtendedKey::F9), X(ExtendedKey::F10)}},
    {"\x1b[23~\x1b[24~", 0, {X(ExtendedKey::F11), X(ExtendedKey::F12)}},
    {"\x1b[1;2P\x1b[[A\x1b[[E", 0, {X(ExtendedKey::F1), X(ExtendedKey::F1), X(ExtendedKey::F5)}},
    {"\x1b[Z", 0, {X(15)}},  // Shift-Tab
    // SGR mouse: cells from 0; left is bit 0, right bit 1; the middle button
    // and the wheel move the pointer only.
    {"\x1b[<0;10;5M\x1b[<0;10;5m", 0, {M(9, 4, 1), M(9, 4, 0)}},
    {"\x1b[<2;1;1M\x1b[<0;2;1M\x1b[<2;2;1m", 0, {M(0, 0, 2), M(1, 0, 3), M(1, 0, 1)}},
    {"\x1b[<32;3;3M\x1b[<35;20;7M", 0, {M(2, 2, 1), M(19, 6, 0)}},
    {"\x1b[<1;4;4M\x1b[<64;5;5M\x1b[<65;5;6M", 0, {M(3, 3, 0), M(4, 4, 0), M(4, 5, 0)}},
    {"\x1b[<0;300;120M", 0, {M(299, 119, 1)}},
    // X10 mouse, from terminals without SGR: press then release at 1,1.
    {"\x1b[M !!\x1b[M#!!", 0, {M(0, 0, 1), M(0, 0, 0)}},
    // Noise: replies to queries, unknown keys, broken and overlong sequences,
    // bytes that are not UTF-8. Nothing comes of them, and what follows them
    // is read as usual.
    {"\x1b[?1;2c\x1b[>0;95;0cq", 0, {K('q')}},
    // Palette answers that came too late to be waited for (ST or BEL ends
    // them; tmux 3.3 leaves the index out); ESC ] with no number is Esc.
    {"a\x1b]4;0;rgb:0000/0000/0000\x1b\\b\x1b]4;rgb:ffff/0000/0000\x07" "c", 0, {K('a'), K('b'), K('c')}},
    {"\x1b]x", 0, {K(27), K(']'), K('x')}},
    {"\x1b[99~\x1b[1;2;3;4~\x1b[99999999999999999~q", 0, {K('q')}},
    {"\x1b[<0;1M\x1b[<0;0;0M\x1b[<0;1;1;1Mq", 0, {K('q')}},
    {"\x1b[1$~\x1b[ Aq", 0, {K('q')}},
    {"\x1b[12\x01", 0, {K(1)}},
    {"\xff\xfe\x80\xc0\xafq", 0, {K('q')}},
    {"\xc3q", 0, {K('q')}},
    {"\xed\xa0\x80\xe0\x80\xafq", 0, {K('q')}},
};

TEST(InputDecoder, SequencesGiveTheirKeysAndReports) {
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes()));
        EXPECT_EQ(describe(decode(c.bytes())), describe(c.events));
    }
}

TEST(InputDecoder, SequencesSplitAcrossReadsGiveTheSame) {
    for (const auto& c : cases)
        for (std::size_t piece : {1, 2, 3, 5}) {
            SCOPED_TRACE(::testing::PrintToString(c.bytes()) + " in pieces of " + std::to_string(piece));
            EXPECT_EQ(describe(decode(c.bytes(), piece)), describe(c.events));
        }
}

TEST(InputDecoder, AnEscapeIsHeldUntilWhatFollowsOrTheWaitEnds) {
    InputDecoder d;
    Events out;
    d.feed("\x1b", out);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(d.holding());
    d.feed("[", out);
    EXPECT_TRUE(d.holding());
    d.feed("A", out);
    EXPECT_EQ(describe(out), describe({X(ExtendedKey::Up)}));
    EXPECT_FALSE(d.holding());

    out.clear();
    d.feed("\x1b", out);
    d.flush(out);  // the wait ended: the Esc key
    EXPECT_EQ(describe(out), describe({K(27)}));
    out.clear();
    d.flush(out);
    EXPECT_TRUE(out.empty());
}

TEST(InputDecoder, AnEndlessSequenceIsNotHeldForEver) {
    InputDecoder d;
    Events out;
    d.feed("\x1b[", out);
    for (int i = 0; i < 1000; ++i) d.feed("1;", out);
    // Were the flood still held as one sequence, "q" would be its final byte.
    d.feed("q", out);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(describe({out.back()}), describe({K('q')}));
}

// Random bytes rich in the characters of sequences: in any pieces they give
// the same events as in one, and every event is one the machine can take.
TEST(InputDecoder, NoiseInAnyPiecesGivesTheSameSaneEvents) {
    const char alphabet[] = "\x1b\x1b\x1b[[[O<;;0123456789MmA~~Pq\r\n\x03\x7f\xc3\xa9\xe2\x96\x91\x80\xff ";
    std::mt19937 rng(1234);
    for (int round = 0; round < 300; ++round) {
        std::string bytes;
        const int n = int(rng() % 200);
        for (int i = 0; i < n; ++i)
            bytes += rng() % 8 ? alphabet[rng() % (sizeof alphabet - 1)] : char(rng() % 256);
        const Events whole = decode(bytes);
        for (const auto& e : whole) {
            if (e.kind == InputEvent::Key) {
                EXPECT_NE(e.code, 0) << "a lone 0 would start an extended key";
            }
            if (e.kind == InputEvent::Mouse) {
                EXPECT_GE(e.col, 0);
                EXPECT_GE(e.row, 0);
                EXPECT_GE(e.buttons, 0);
                EXPECT_LE(e.buttons, 3);
            }
        }
        InputDecoder d;
        Events pieces;
        for (std::size_t at = 0; at < bytes.size();) {
            std::size_t len = 1 + rng() % 7;
            d.feed(std::string_view(bytes).substr(at, len), pieces);
            at += len;
        }
        d.flush(pieces);
        ASSERT_EQ(describe(pieces), describe(whole)) << ::testing::PrintToString(bytes);
    }
}

}  // namespace
}  // namespace velmora::testing
