// PNG files through libpng: snapshots, screenshots, and reading them back.
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "velmora/outputs/optional_parts.hpp"
#include "velmora/outputs/safe_files.hpp"
#include "velmora/outputs/snapshot.hpp"

namespace velmora {

bool snapshotsBuilt() { return true; }

namespace {

// libpng's own messages are not for the user: the failure is said once, in
// words, by whoever asked for the file.
void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// Returning lets libpng carry on after a warning.
void quietWarning(png_structp, png_const_charp) {}

// Writes an 8-bit palette PNG to an open stream, which stays open for the caller to close.
bool writePngTo(std::FILE* f, const IndexedImage& image) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // setjmp gives 0 at first; an error in any libpng call below jumps back here with 1 and takes
    // the same way out as a failed setup.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        // replaceFile builds its message from errno, so the cause is kept across the cleanup.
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
    // Rows lie one after another without padding, so row y starts at y * width.
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, const_cast<png_bytep>(&image.pixels[std::size_t(y) * image.width]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

// libpng writes into replaceFile's temporary file, so a failed PNG leaves whatever had the name
// before.
bool writePng(const std::string& path, const IndexedImage& image, std::string* error) {
    return replaceFile(path, [&](std::FILE* f) { return writePngTo(f, image); }, error);
}

// Reads only what writePng makes, 8-bit indexed PNGs. On failure the image may already hold a new
// size, palette or some of the rows, so its contents count only when this returns true.
bool readPng(const std::string& path, IndexedImage& image, std::string* error) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        if (error) *error = "cannot open " + path;
        return false;
    }
    // With no handlers given, libpng uses its own, which print the message to stderr and then jump
    // to the setjmp below.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A damaged or cut-off file ends up here from any read below, even in the middle of the rows.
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
    // The pixel buffer has one byte, a palette index, for each pixel. Other formats have rows of a
    // different length or meaning, so they are refused before anything is read into it.
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || png_get_bit_depth(png, info) != 8) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        if (error) *error = path + " is not an 8-bit indexed PNG";
        return false;
    }
    png_colorp pal = nullptr;
    int n = 0;
    // pal points into libpng's own memory, so the colours are copied out before the structures are
    // destroyed.
    png_get_PLTE(png, info, &pal, &n);
    image.palette.clear();
    for (int i = 0; i < n; ++i) image.palette.push_back({pal[i].red, pal[i].green, pal[i].blue});
    image.pixels.assign(std::size_t(image.width) * image.height, 0);
    for (int y = 0; y < image.height; ++y) png_read_row(png, &image.pixels[std::size_t(y) * image.width], nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return true;
}

}  // namespace velmora
