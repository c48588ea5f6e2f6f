/*
 * Saves what the machine shows: always a PNG of the screen, and in 80x25 text mode a UTF-8 text
 * file beside it. Both go through a temporary file. writeSnapshot builds the numbered name and
 * notes a failure as lost output instead of returning it.
 */
#include "velmora/outputs/snapshot.hpp"

#include <cstdio>
#include <cstring>

#include "velmora/fonts/cp437.hpp"
#include "velmora/outputs/lost_output.hpp"
#include "velmora/outputs/signals_held.hpp"
#include "velmora/pc/machine.hpp"
#include "velmora/outputs/safe_files.hpp"

namespace velmora {

std::string screenText(const Machine& m) {
    std::string out;
    for (int r = 0; r < TextScreen::rows; ++r) {
        for (char c : m.text().rowText(r)) out += fonts::cp437ToUtf8(std::uint8_t(c));
        out += '\n';
    }
    return out;
}

// Takes the nearest source pixel by integer division, so no colours are mixed and the palette
// still fits. From 200 rows to 240, output rows 0 and 1 both read row 0, and row 239 reads row
// 199.
IndexedImage scaledImage(const IndexedImage& image, int width, int height) {
    IndexedImage out;
    out.width = width;
    out.height = height;
    out.palette = image.palette;
    out.pixels.resize(std::size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = &image.pixels[std::size_t(y * image.height / height) * image.width];
        std::uint8_t* to = &out.pixels[std::size_t(y) * width];
        for (int x = 0; x < width; ++x) to[x] = from[x * image.width / width];
    }
    return out;
}

bool writeScreenFiles(const Machine& m, const std::string& stem, std::string* error, bool fourByThree) {
    if (m.mode() == VideoMode::Text80x25) {
        const std::string text = screenText(m);
        auto write = [&](std::FILE* f) { return std::fwrite(text.data(), 1, text.size(), f) == text.size(); };
        // When the text cannot be written, no PNG is tried.
        if (!replaceFile(stem + ".txt", write, error)) return false;
    }
    const IndexedImage image = screenImage(m);
    if (fourByThree && (image.width != shotWidth || image.height != shotHeight))
        return writePng(stem + ".png", scaledImage(image, shotWidth, shotHeight), error);
    return writePng(stem + ".png", image, error);
}

void writeSnapshot(const Machine& m, const std::string& dir, int n) {
    const SignalsHeld held;  // finished or never begun
    char name[16];
    // Number 7 gives "/0007", which is appended to the folder.
    std::snprintf(name, sizeof name, "/%04d", n);
    std::string error;
    if (!writeScreenFiles(m, dir + name, &error)) noteLostOutput("snapshot", error, true);
}

}  // namespace velmora
