// A terminal as far as the painter drives one: cursor addressing, forward
// moves, 24-bit colours and palette entries, clearing, cursor visibility, no wrapping. Feeding it
// the painter's output shows what a real terminal would show, so tests can
// check the picture rather than the bytes. A sequence it does not know fails
// the test.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/front/terminal/cell_painter.hpp"
#include "velmora/fonts/utf8.hpp"

namespace velmora::terminal {

inline void PrintTo(const TermCell& t, std::ostream* os) {
    *os << "U+" << std::hex << std::uint32_t(t.ch) << " " << t.fg << " on " << t.bg << std::dec;
}

}  // namespace velmora::terminal

namespace velmora::testing {

using terminal::TermCell;

class ScreenModel {
public:
    static constexpr std::uint32_t defaultColour = 0xFF000000;  // not a 24-bit colour

    ScreenModel(int cols, int rows) : cols_(cols), rows_(rows), cells_(std::size_t(cols) * rows, blank()) {}

    bool cursorVisible() const { return cursorVisible_; }
    int row() const { return row_; }
    int col() const { return col_; }

    // The cell as it looks: "▄" in a on b is "▀" in b on a; a blank is its background.
    TermCell looks(int r, int c) const {
        TermCell t = cells_[std::size_t(r) * cols_ + c];
        if (t.ch == U' ') return terminal::solidCell(t.bg);
        if (t.ch == terminal::lowerHalf) return terminal::halfBlocks(t.bg, t.fg);
        if (t.ch == terminal::upperHalf) return terminal::halfBlocks(t.fg, t.bg);
        return t;
    }

    void feed(std::string_view s) {
        for (std::size_t i = 0; i < s.size();) {
            const unsigned char b = s[i];
            if (b == 0x1B) {
                i = escape(s, i);
            } else if (b < 0x20) {
                ADD_FAILURE() << "control byte " << int(b) << " sent";
                ++i;
            } else {
                const fonts::Utf8Char c = fonts::firstCharacter(s.substr(i));
                put(c.code);
                i += c.length;
            }
        }
    }

private:
    TermCell blank() const { return {U' ', defaultColour, bg_}; }

    void put(char32_t c) {
        if (col_ >= cols_) {
            ADD_FAILURE() << "a character written past the last column";
            return;
        }
        cells_[std::size_t(row_) * cols_ + col_] = {c, fg_, bg_};
        ++col_;  // past the last column it stays unusable: the painter must move first
    }

    std::size_t escape(std::string_view s, std::size_t i) {
        if (i + 1 >= s.size() || s[i + 1] != '[') {
            ADD_FAILURE() << "unknown escape";
            return i + 1;
        }
        std::size_t j = i + 2;
        bool priv = j < s.size() && s[j] == '?';
        if (priv) ++j;
        std::vector<int> n;
        int v = -1;
        for (; j < s.size() && ((s[j] >= '0' && s[j] <= '9') || s[j] == ';'); ++j) {
            if (s[j] == ';') {
                n.push_back(v < 0 ? 0 : v);
                v = -1;
            } else {
                v = (v < 0 ? 0 : v * 10) + (s[j] - '0');
            }
        }
        if (v >= 0) n.push_back(v);
        if (j >= s.size()) {
            ADD_FAILURE() << "unfinished sequence";
            return j;
        }
        const char f = s[j];
        auto arg = [&](std::size_t k, int dflt) { return k < n.size() ? n[k] : dflt; };
        if (priv && (f == 'h' || f == 'l')) {
            if (arg(0, 0) == 25) cursorVisible_ = f == 'h';
            else if (arg(0, 0) != 2026) ADD_FAILURE() << "mode " << arg(0, 0);
        } else if (f == 'H') {
            row_ = arg(0, 1) - 1, col_ = arg(1, 1) - 1;
            EXPECT_TRUE(row_ >= 0 && row_ < rows_ && col_ >= 0 && col_ < cols_) << "moved off the screen";
        } else if (f == 'C') {
            col_ += arg(0, 1);
            EXPECT_LT(col_, cols_) << "moved past the last column";
        } else if (f == 'J' && arg(0, 0) == 2) {
            for (auto& c : cells_) c = blank();
        } else if (f == 'm') {
            sgr(n);
        } else {
            ADD_FAILURE() << "unknown sequence ending in " << f;
        }
        return j + 1;
    }

    void sgr(const std::vector<int>& n) {
        if (n.empty()) fg_ = bg_ = defaultColour;
        for (std::size_t k = 0; k < n.size(); ++k) {
            if (n[k] == 0) {
                fg_ = bg_ = defaultColour;
            } else if ((n[k] == 38 || n[k] == 48) && k + 4 < n.size() && n[k + 1] == 2) {
                std::uint32_t c = std::uint32_t(n[k + 2]) << 16 | std::uint32_t(n[k + 3]) << 8 | std::uint32_t(n[k + 4]);
                (n[k] == 38 ? fg_ : bg_) = c;
                k += 4;
            } else if ((n[k] == 38 || n[k] == 48) && k + 2 < n.size() && n[k + 1] == 5 && n[k + 2] < 256) {
                (n[k] == 38 ? fg_ : bg_) = terminal::indexed(std::uint8_t(n[k + 2]));
                k += 2;
            } else {
                ADD_FAILURE() << "SGR " << n[k];
            }
        }
    }

    int cols_, rows_;
    std::uint32_t fg_ = defaultColour, bg_ = defaultColour;
    std::vector<TermCell> cells_;
    int row_ = 0, col_ = 0;
    bool cursorVisible_ = true;
};

}  // namespace velmora::testing
