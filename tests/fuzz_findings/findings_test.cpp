#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/front/terminal/input_decoder.hpp"

namespace velmora::terminal {
namespace {

std::vector<InputEvent> decodeInPieces(std::string_view bytes, std::size_t piece) {
    InputDecoder d;
    std::vector<InputEvent> out;
    for (std::size_t at = 0; at < bytes.size(); at += piece) d.feed(bytes.substr(at, piece), out);
    d.flush(out);
    EXPECT_FALSE(d.holding());
    return out;
}

// An escape sequence that never ends: once it is longer than any key's, it
// is dropped at the same byte whether the terminal sent it in one read or a
// byte at a time, and what follows is typed text either way.
TEST(FuzzFindings, AnEndlessEscapeSequenceDecodesTheSameInAnyPieces) {
    std::string bytes = ">[<26;B\x1b[" + std::string(70, '5') + ";5";
    auto whole = decodeInPieces(bytes, bytes.size());
    for (std::size_t piece : {1u, 2u, 7u, 16u}) EXPECT_EQ(decodeInPieces(bytes, piece), whole) << piece;
    ASSERT_GE(whole.size(), 2u);
    EXPECT_EQ(whole.back().code, '5');

    std::string terminated = "\x1b[" + std::string(80, '1') + "A";
    EXPECT_EQ(decodeInPieces(terminated, 1), decodeInPieces(terminated, terminated.size()));
}

// A palette answer whose ESC \ falls across the last byte a sequence is
// looked at: dropped at the same byte in one read or in any pieces.
TEST(FuzzFindings, APaletteAnswerEndingAtTheLookLimitDecodesTheSameInAnyPieces) {
    for (std::size_t pad : {58u, 59u, 60u, 61u}) {
        const std::string bytes = "\x1b]4;" + std::string(pad, '1') + "\x1b\\x";
        SCOPED_TRACE(pad);
        const auto whole = decodeInPieces(bytes, bytes.size());
        for (std::size_t piece : {1u, 2u, 3u, 7u, 16u}) EXPECT_EQ(decodeInPieces(bytes, piece), whole) << piece;
        ASSERT_FALSE(whole.empty());
        EXPECT_EQ(whole.back().code, 'x');
    }
}

}  // namespace
}  // namespace velmora::terminal
