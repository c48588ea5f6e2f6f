#include "velmora/pc/snapshot.hpp"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "velmora/fonts/cp437.hpp"
#include "velmora/pc/lost_output.hpp"
#include "velmora/pc/machine.hpp"
#include "velmora/pc/safe_files.hpp"

namespace velmora {

IndexedImage screenImage(const Machine& m) {
    IndexedImage img;
    switch (m.mode()) {
    case VideoMode::Mode13h: {
        img.width = 320, img.height = 200;
        img.pixels.assign(m.windowBytes().begin(), m.windowBytes().begin() + 64000);
        for (const Rgb6& c : m.registers().all()) img.palette.push_back({expand6(c.r), expand6(c.g), expand6(c.b)});
        break;
    }
    case VideoMode::Vga640x480: {
        img.width = 640, img.height = 480;
        img.pixels = m.vga640();
        for (const Rgb6& c : m.palette16()) img.palette.push_back({expand6(c.r), expand6(c.g), expand6(c.b)});
        break;
    }
    case VideoMode::Text80x25: {
        img.width = 640, img.height = 400;
        img.pixels.assign(640 * 400, 0);
        for (const Rgb6& c : defaultTextPalette()) img.palette.push_back({expand6(c.r), expand6(c.g), expand6(c.b)});
        const TextScreen& t = m.text();
        for (int r = 0; r < TextScreen::rows; ++r)
            for (int c = 0; c < TextScreen::cols; ++c) {
                const Cell& cell = t.cell(r, c);
                std::uint8_t fg = cell.attr & 0x0F, bg = (cell.attr >> 4) & 0x07;
                for (int y = 0; y < 16; ++y) {
                    std::uint8_t bits = fonts::cp437Glyphs[cell.ch][y];
                    std::uint8_t* row = &img.pixels[(r * 16 + y) * 640 + c * 8];
                    for (int x = 0; x < 8; ++x) row[x] = (bits & (0x80 >> x)) ? fg : bg;
                }
            }
        break;
    }
    }
    return img;
}

std::string screenText(const Machine& m) {
    std::string out;
    for (int r = 0; r < TextScreen::rows; ++r) {
        for (char c : m.text().rowText(r)) out += fonts::cp437ToUtf8(std::uint8_t(c));
        out += '\n';
    }
    return out;
}

namespace {

// libpng's own messages are not for the user: the failure is said once, in
// words, by whoever asked for the file.
void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quietWarning(png_structp, png_const_charp) {}

bool writePngTo(std::FILE* f, const IndexedImage& image) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        const int e = errno;
        png_destroy_write_struct(&png, &info);
        errno = e;
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> pal;
    for (auto& c : image.palette) pal.push_back({c[0], c[1], c[2]});
    png_set_PLTE(png, info, pal.data(), int(pal.size()));
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, const_cast<png_bytep>(&image.pixels[std::size_t(y) * image.width]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool writePng(const std::string& path, const IndexedImage& image, std::string* error) {
    return replaceFile(path, [&](std::FILE* f) { return writePngTo(f, image); }, error);
}

bool readPng(const std::string& path, IndexedImage& image, std::string* error) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        if (error) *error = "cannot open " + path;
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        if (error) *error = "cannot read " + path;
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    image.width = int(png_get_image_width(png, info));
    image.height = int(png_get_image_height(png, info));
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || png_get_bit_depth(png, info) != 8) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        if (error) *error = path + " is not an 8-bit indexed PNG";
        return false;
    }
    png_colorp pal = nullptr;
    int n = 0;
    png_get_PLTE(png, info, &pal, &n);
    image.palette.clear();
    for (int i = 0; i < n; ++i) image.palette.push_back({pal[i].red, pal[i].green, pal[i].blue});
    image.pixels.assign(std::size_t(image.width) * image.height, 0);
    for (int y = 0; y < image.height; ++y) png_read_row(png, &image.pixels[std::size_t(y) * image.width], nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return true;
}

bool writeScreenFiles(const Machine& m, const std::string& stem, std::string* error) {
    if (m.mode() == VideoMode::Text80x25) {
        const std::string text = screenText(m);
        auto write = [&](std::FILE* f) { return std::fwrite(text.data(), 1, text.size(), f) == text.size(); };
        if (!replaceFile(stem + ".txt", write, error)) return false;
    }
    return writePng(stem + ".png", screenImage(m), error);
}

void writeSnapshot(const Machine& m, const std::string& dir, int n) {
    char name[16];
    std::snprintf(name, sizeof name, "/%04d", n);
    std::string error;
    if (!writeScreenFiles(m, dir + name, &error)) noteLostOutput("snapshot", error, true);
}

}  // namespace velmora
