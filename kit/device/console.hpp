// The console services the programs use: the text screen, the keyboard, and
// the run-time's timer and random numbers, plus the reading of typed numbers.
#pragma once

#include <cstdint>
#include <iostream>

#include "velmora/seam.hpp"

namespace velmora {

using std::cin;
using std::cout;
using std::endl;

// A program that uses the console has cout and cin on the text screen and
// the keyboard from its first line on.
inline const bool consoleBound = (bindConsole(), true);

// What readNumber found: a number, something that is not one, or the end of
// input.
enum class NumberRead { Number, NotNumber, End };

// Reads one integer written as in C (an optional sign; decimal, 0 and octal
// digits, or 0x and hexadecimal digits) after skipping white space and line
// ends. Text that is not a number is taken up to the end of its word and
// reported as NotNumber, so it is never met again; so is a number outside
// 0..65535, which is not cut to its low 16 bits.
inline NumberRead readNumber(std::istream& in, std::uint16_t& value) {
    using traits = std::char_traits<char>;
    auto peek = [&] { return in.rdbuf()->sgetc(); };
    auto next = [&] { in.rdbuf()->sbumpc(); };
    auto isSpace = [](int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    auto digit = [](int c, int base) {
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
        return d < base ? d : -1;
    };
    auto skipWord = [&] {
        while (peek() != traits::eof() && !isSpace(peek())) next();
    };

    while (peek() != traits::eof() && isSpace(peek())) next();
    if (peek() == traits::eof()) return NumberRead::End;

    bool negative = false;
    if (peek() == '+' || peek() == '-') {
        negative = peek() == '-';
        next();
    }
    int base = 10;
    bool digits = false;
    if (peek() == '0') {
        next();
        digits = true;
        base = 8;
        if (peek() == 'x' || peek() == 'X') {
            next();
            base = 16;
            digits = false;
        }
    }
    std::uint64_t n = 0;
    while (peek() != traits::eof() && digit(peek(), base) >= 0) {
        n = n * base + digit(peek(), base);
        if (n > 0xFFFFFFFFull) n = 0xFFFFFFFFull;  // far out of range already
        digits = true;
        next();
    }
    if (!digits) {
        skipWord();
        return NumberRead::NotNumber;
    }
    if (n > 65535 || (negative && n != 0)) return NumberRead::NotNumber;
    value = std::uint16_t(n);
    return NumberRead::Number;
}

// `cin >> n` for the console: the screen is taken as it stands first.
inline NumberRead readNumber(std::uint16_t& value) {
    cout.flush();
    consoleReadStarts();
    return readNumber(cin, value);
}

}  // namespace velmora
