// Topic files: plain text read one character at a time, the way the old DOS
// run-time read a file opened in text mode, and copied to the text screen.
#pragma once

#include <istream>

namespace velmora {

// The next character of a text-mode file into c, with read(&c, 1): carriage
// returns are dropped, and a Ctrl-Z byte (26) ends the data. At the end, or
// on any read error, returns false and leaves the stream failed, so every
// later read fails too.
bool readTextChar(std::istream& in, char& c);

// Writes the whole text to the console, without stopping.
void unpagedCopy(std::istream& in);

// Writes the text a screen at a time: the 25th line feed of each page is
// read, then a key is awaited, then it is written, so the pause shows that
// page's 25 lines with the cursor still on the last one.
void pagedCopy(std::istream& in);

}  // namespace velmora
