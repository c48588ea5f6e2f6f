/*
 * Learns what pixel graphics the terminal takes and turns a frame into one image for it.
 * askTerminal sends the questions and lets takePixelAnswers sort the replies into a PixelTerminal;
 * pixelPlaceFor derives from its cell size where a 4:3 picture stands, and PixelImage::encode
 * scales the frame to that place. The encoded image is only appended to the caller's string, not
 * written out here. The encoder's member buffers are working space, filled again when a call uses
 * them, so no picture carries over to the next.
 */
#include "pixel_protocol.hpp"

#include <sys/ioctl.h>

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <unordered_map>

#include "host_terminal.hpp"
#include "terminal_question.hpp"

#if VELMORA_SIXEL
#include <sixel.h>
#endif

namespace velmora::terminal {

namespace {

// "4" among the attributes "62;4;6": sixel graphics.
bool hasSixel(const std::string& params) {
    // Whole fields are compared, so a "14" does not count as a "4". In "62;4;6" the first pass
    // sees "62", the second starts at 3 and finds "4". After the last field `at` becomes size + 1,
    // which ends the loop.
    std::size_t at = 0;
    while (at <= params.size()) {
        const std::size_t semi = std::min(params.find(';', at), params.size());
        if (params.compare(at, semi - at, "4") == 0) return true;
        at = semi + 1;
    }
    return false;
}

const char base64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Three bytes make 24 bits, written as four 6-bit characters; three zero bytes give "AAAA".
void appendBase64(std::string_view in, std::string& out) {
    std::size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        const std::uint32_t v = std::uint8_t(in[i]) << 16 | std::uint8_t(in[i + 1]) << 8 | std::uint8_t(in[i + 2]);
        out += base64[v >> 18], out += base64[v >> 12 & 63], out += base64[v >> 6 & 63], out += base64[v & 63];
    }
    if (i < in.size()) {
        // One byte left over gives two characters and "==", two bytes give three and "="; the bits
        // not supplied are zero.
        const bool two = i + 1 < in.size();
        const std::uint32_t v = std::uint8_t(in[i]) << 16 | (two ? std::uint8_t(in[i + 1]) << 8 : 0);
        out += base64[v >> 18], out += base64[v >> 12 & 63];
        out += two ? base64[v >> 6 & 63] : '=';
        out += '=';
    }
}

#if VELMORA_SIXEL
// libsixel hands over its output piece by piece; `out` is the string that encode gave to
// sixel_output_new.
int appendSixel(char* data, int size, void* out) {
    static_cast<std::string*>(out)->append(data, std::size_t(size));
    return size;
}
#endif

}  // namespace

// The macro must be defined as a number, 0 included: here, unlike in #if, an undefined name does
// not compile.
bool sixelBuilt() { return VELMORA_SIXEL != 0; }

// An answer is erased and `at` stays, now on the byte after it; anything else is stepped over. The
// result speaks for this call alone, while `t` and `sixel` keep what earlier calls found.
bool takePixelAnswers(std::string& in, PixelTerminal& t, bool& sixel) {
    bool attributes = false;
    std::size_t at = 0;
    while ((at = in.find('\x1b', at)) != std::string::npos) {
        if (at + 1 >= in.size()) break;
        if (in[at + 1] == '_') {
            // kitty's reply: ESC _ G i=31;OK ESC \ (or an error in its place).
            const std::size_t st = in.find("\x1b\\", at + 2);
            if (st == std::string::npos) break;  // not all here yet
            // The id 31 must match the one in askTerminal's query. Another reply, such as an
            // error, is erased as well but leaves the protocol as it was.
            constexpr std::string_view ok = "\x1b_Gi=31;OK";
            if (in.compare(at, ok.size(), ok) == 0) t.protocol = PixelProtocol::Kitty;
            in.erase(at, st + 2 - at);
        } else if (in[at + 1] == '[') {
            std::size_t end = at + 2;
            const bool question = end < in.size() && in[end] == '?';
            if (question) ++end;
            while (end < in.size() && ((in[end] >= '0' && in[end] <= '9') || in[end] == ';')) ++end;
            // The final byte has not come yet, so the start stays in `in` to be read again with
            // what follows.
            if (end >= in.size()) break;
            // Skips ESC [ and the question mark if there is one. The reply ESC [ 6;16;8 t leaves
            // "6;16;8": height 16 first, then width 8.
            const std::string params = in.substr(at + (question ? 3 : 2), end - at - (question ? 3 : 2));
            int h = 0, w = 0;
            if (question && in[end] == 'c') {
                attributes = true;
                sixel = hasSixel(params);
            } else if (!question && in[end] == 't' && std::sscanf(params.c_str(), "6;%d;%d", &h, &w) == 2) {
                t.cellW = w, t.cellH = h;
            } else {
                // Past this ESC, or the search would find the same one forever.
                ++at;  // a key's sequence: left for the decoder
                continue;
            }
            in.erase(at, end + 1 - at);
        } else {
            ++at;
        }
    }
    return attributes;
}

PixelTerminal askTerminal(std::string& typed) {
    PixelTerminal t;
    // kitty's query (an image of one pixel, only checked), then the cell
    // size, then the device attributes, which every terminal answers, last.
    bool sixel = false;
    askAndRead("\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[16t\x1b[c", typed,
               [&](std::string& in) { return takePixelAnswers(in, t, sixel); });
    // Sixel is only the second choice: a terminal that accepted kitty's query keeps that protocol.
    if (t.protocol == PixelProtocol::None && sixel && sixelBuilt()) t.protocol = PixelProtocol::Sixel;
    // The cell size: as the terminal said it, else from the window's pixels.
    if (t.cellW <= 0 || t.cellH <= 0) {
        // A terminal may report its window's pixels as 0, so all four numbers are checked before
        // the division.
        winsize ws{};
        if (::ioctl(1, TIOCGWINSZ, &ws) == 0 && ws.ws_col && ws.ws_row && ws.ws_xpixel && ws.ws_ypixel)
            t.cellW = ws.ws_xpixel / ws.ws_col, t.cellH = ws.ws_ypixel / ws.ws_row;
    }
    // The protocol is dropped together with the size, since no image could be placed without it.
    if (t.cellW <= 0 || t.cellH <= 0) t = {};  // pixels of no known size: half-blocks
    return t;
}

// With 8x16 cells and 80x25, the area above the status row is 640x384; the height limits the width
// to 384 * 4 / 3 = 512, so the image is 512x384, covers 64x24 cells and starts at column 8, row 0.
PixelPlace pixelPlaceFor(const PixelTerminal& t, int cols, int rows) {
    PixelPlace p;
    if (t.cellW <= 0 || t.cellH <= 0 || cols < 1 || rows < 2) return p;
    const int areaW = cols * t.cellW, areaH = (rows - 1) * t.cellH;
    // A multiple of 4 makes three quarters of it a whole number, so the picture is exactly 4:3. An
    // area less than 4 pixels wide comes to 0 and gives an empty place.
    p.width = std::min(areaW, areaH * 4 / 3) / 4 * 4;
    p.height = p.width * 3 / 4;
    if (p.width <= 0) return {};
    // Rounded up, as a partly covered cell is still taken.
    const int usedCols = (p.width + t.cellW - 1) / t.cellW, usedRows = (p.height + t.cellH - 1) / t.cellH;
    p.col = (cols - usedCols) / 2;
    p.row = (rows - 1 - usedRows) / 2;
    return p;
}

// For 320x200 the picture is 320x240; cells of 8x16 then need 40 columns and 15 rows, plus one for
// the status. An unknown cell size gives 0.
void cellsForEveryPixel(const PixelTerminal& t, int modeW, int modeH, int& cols, int& rows) {
    // Shown at 4:3, the mode needs its width, and three quarters of it high.
    const int w = std::max(modeW, modeH * 4 / 3), h = w * 3 / 4;
    cols = t.cellW > 0 ? (w + t.cellW - 1) / t.cellW : 0;
    rows = t.cellH > 0 ? (h + t.cellH - 1) / t.cellH + 1 : 0;
}

// Whatever is not Kitty takes the sixel path in a build that has it, so the caller settles None
// beforehand.
void PixelImage::encode(PixelProtocol protocol, const RgbFrame& frame, const PixelPlace& place, std::string& out) {
    const int w = place.width, h = place.height;
    if (w <= 0 || h <= 0 || frame.width <= 0 || frame.height <= 0) return;
    // Each pixel of the image is the mode's pixel under it.
    scaled_.resize(std::size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        // Since y < h, the row stays below frame.height: from 200 rows to 384, y = 383 gives 199.
        const std::uint32_t* src = &frame.pixels[std::size_t(y * frame.height / h) * frame.width];
        for (int x = 0; x < w; ++x) scaled_[std::size_t(y) * w + x] = src[x * frame.width / w];
    }
    // The terminal counts rows and columns from 1, PixelPlace from 0.
    out += "\x1b[" + std::to_string(place.row + 1) + ";" + std::to_string(place.col + 1) + "H";
    if (protocol == PixelProtocol::Kitty) {
        raw_.resize(scaled_.size() * 3);
        for (std::size_t i = 0; i < scaled_.size(); ++i)
            raw_[3 * i] = char(scaled_[i] >> 16), raw_[3 * i + 1] = char(scaled_[i] >> 8), raw_[3 * i + 2] = char(scaled_[i]);
        std::string data;
        appendBase64(raw_, data);
        // One image and one placement (ids 1), replaced each time; the cursor
        // stays; in chunks of 4096 as the protocol asks.
        for (std::size_t at = 0; at < data.size(); at += 4096) {
            // Exactly 4096 characters make one chunk with m=0; one more makes a second. The size
            // is a multiple of 4, so no base64 group is split.
            const bool more = at + 4096 < data.size();
            out += "\x1b_G";
            // Only the first chunk describes the image. q=2 keeps the terminal from replying, as a
            // reply would arrive among the keys.
            if (at == 0) out += "a=T,f=24,i=1,p=1,q=2,C=1,s=" + std::to_string(w) + ",v=" + std::to_string(h) + ",";
            out += more ? "m=1;" : "m=0;";
            out.append(data, at, 4096);
            out += "\x1b\\";
        }
        return;
    }
#if VELMORA_SIXEL
    // The modes have at most 256 colours (the pointer's among them): a
    // palette of exactly those, so no colour is changed by dithering.
    std::unordered_map<std::uint32_t, std::uint8_t> index;
    palette_.clear();
    indices_.resize(scaled_.size());
    bool fits = true;
    for (std::size_t i = 0; i < scaled_.size() && fits; ++i) {
        // The size is taken before the insertion, so a new colour's number is its position in
        // palette_. A 257th colour would wrap to 0, but it clears `fits`, and the indices are then
        // not used.
        auto [it, added] = index.try_emplace(scaled_[i], std::uint8_t(index.size()));
        if (added) {
            if (index.size() > 256) fits = false;
            palette_.insert(palette_.end(), {std::uint8_t(scaled_[i] >> 16), std::uint8_t(scaled_[i] >> 8),
                                             std::uint8_t(scaled_[i])});
        }
        indices_[i] = it->second;
    }
    sixel_output_t* output = nullptr;
    sixel_dither_t* dither = nullptr;
    if (SIXEL_FAILED(sixel_output_new(&output, appendSixel, &out, nullptr))) return;
    if (fits && SIXEL_SUCCEEDED(sixel_dither_new(&dither, int(index.size()), nullptr))) {
        sixel_dither_set_palette(dither, palette_.data());
        sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
        sixel_encode(indices_.data(), w, h, 1, dither, output);
    } else if (SIXEL_SUCCEEDED(sixel_dither_new(&dither, 256, nullptr))) {
        // Too many colours, or no dither for the exact palette: libsixel chooses up to 256 colours
        // from the RGB bytes itself.
        raw_.resize(scaled_.size() * 3);
        for (std::size_t i = 0; i < scaled_.size(); ++i)
            raw_[3 * i] = char(scaled_[i] >> 16), raw_[3 * i + 1] = char(scaled_[i] >> 8), raw_[3 * i + 2] = char(scaled_[i]);
        auto* rgb = reinterpret_cast<unsigned char*>(raw_.data());
        sixel_dither_initialize(dither, rgb, w, h, SIXEL_PIXELFORMAT_RGB888, SIXEL_LARGE_AUTO, SIXEL_REP_AUTO,
                                SIXEL_QUALITY_AUTO);
        sixel_encode(rgb, w, h, 3, dither, output);
    }
    // Still null when neither dither could be made; then nothing was encoded.
    if (dither) sixel_dither_unref(dither);
    sixel_output_unref(output);
#endif
}

}  // namespace velmora::terminal
