/*
 * Saves the machine's screen to disk: a PNG in every mode, and in text mode a UTF-8 text file
 * beside it. writeSnapshot numbers the files and passes the work to writeScreenFiles, which
 * reports a failure through its return value and message.
 */
#include "velmora/pc/snapshot.hpp"

#include <cstdio>
#include <cstring>
#include <fstream>

#include "velmora/fonts/cp437.hpp"
#include "velmora/pc/machine.hpp"

namespace velmora {

std::string screenText(const Machine& m) {
    std::string out;
    for (int r = 0; r < TextScreen::rows; ++r) {
        // The cast keeps characters from 128 up from turning negative where char is signed.
        for (char c : m.text().rowText(r)) out += fonts::cp437ToUtf8(std::uint8_t(c));
        out += '\n';
    }
    return out;
}

bool writeScreenFiles(const Machine& m, const std::string& stem, std::string* error) {
    if (m.mode() == VideoMode::Text80x25) {
        std::ofstream txt(stem + ".txt", std::ios::binary);
        txt << screenText(m);
        // Flushing first makes a failed write of buffered text show in the stream's state.
        txt.flush();
        if (!txt) {
            if (error) *error = "cannot write " + stem + ".txt";
            return false;
        }
    }
    return writePng(stem + ".png", screenImage(m), error);
}

void writeSnapshot(const Machine& m, const std::string& dir, int n) {
    static bool complained = false;
    char name[16];
    // Number 7 gives "/0007"; larger numbers simply grow longer.
    std::snprintf(name, sizeof name, "/%04d", n);
    std::string error;
    if (!writeScreenFiles(m, dir + name, &error) && !complained) {
        complained = true;
        std::fprintf(stderr, "velmora: snapshot failed: %s (further failures not reported)\n", error.c_str());
    }
}

}  // namespace velmora
