// Recording the screen as an animated GIF that plays at the pace it was made:
// - one picture size for the whole recording, each mode scaled onto it at the
//   4:3 of a PC monitor: 640x480 (320x200 by 2 x 2.4, the text screen by
//   1 x 1.2), or 320x240 while only the 320x200 mode has been shown, which
//   keeps such recordings a quarter the size; when a larger mode comes, what
//   was written is redone at 640x480 (a pause of a second or so, once);
// - frame delays of at least 2 hundredths (browsers show shorter ones far
//   too slowly), their sum the recording's elapsed time: pictures that come
//   sooner are merged into the frame that stands, and the rounding error is
//   carried, never added up;
// - only what changed is stored: each frame is the box around the changed
//   pixels, unchanged ones inside it transparent, with its own colours, so
//   palette animation shows;
// - a recording in which no frame was shown leaves no file, nor does one
//   that could not be written whole;
// - the file always ends at a frame's end or is being written up to the next
//   one: a signal that ends the program cuts it back there and closes it
//   (recording_rescue).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "velmora/pc/screen_image.hpp"

namespace velmora {

class Machine;

class GifRecorder {
public:
    static constexpr int minimumDelay = 2;  // hundredths of a second

    // Opens `path` as an output (safe_files: a plain file is written beside
    // it and takes its name when whole; a FIFO needs its reader), never
    // through a symbolic link (says why not in `error`); nothing is written
    // until the first picture. `takenForUs`: a name just made for it
    // (takeFreeName), written in place and removed if nothing is recorded.
    static std::unique_ptr<GifRecorder> open(const std::string& path, std::string* error, bool takenForUs = false);
    ~GifRecorder();
    GifRecorder(const GifRecorder&) = delete;
    GifRecorder& operator=(const GifRecorder&) = delete;

    // The screen as it stands at recording time `t` (nanoseconds, never going
    // back): an indexed picture with its palette, or 0x00RRGGBB pixels, of
    // any size; it is scaled onto the recording's picture.
    void picture(const IndexedImage& image, std::int64_t t);
    void picture(const RgbFrame& image, std::int64_t t);
    // The machine's screen, as picture() takes it.
    void frame(const Machine& m, std::int64_t t);

    // Writes the last frame to last until `t` and closes the file; with no
    // frame at all, removes it. False when writing failed, and then the file
    // is removed.
    bool close(std::int64_t t);
    const std::string& path() const { return wholePath_; }
    bool plainFile() const { return plainFile_; }  // else a pipe or device, never removed
    int framesWritten() const { return written_; }
    // Why writing failed, in words ("" if nothing said).
    const std::string& error() const { return error_; }
    int width() const { return width_; }  // 0 until the first picture
    int height() const { return height_; }

private:
    using Canvas = std::vector<std::uint32_t>;  // width x height, 0x00RRGGBB

    GifRecorder() = default;
    void add(std::int64_t t);
    bool emit(const Canvas& next, int delay);
    bool writeFrame(const Canvas& next, int delay);
    bool writeHeader();
    void fit(int pictureWidth);  // chooses, or grows, the picture size
    bool promote();              // to 640x480, the frames written so far included
    bool writeOut();             // what giflib has given so far, to the file
    bool fail(int errorNumber);  // notes why (errno) and that writing failed
    std::int64_t hundredths(std::int64_t t) const { return (t - start_ + 5'000'000) / 10'000'000; }

    void* gif_ = nullptr;
    int fd_ = -1;         // the file; giflib writes into buffer_
    std::string buffer_;  // giflib's output not yet in the file
    off_t bytesOut_ = 0;  // in the file: whole frames, the header first
    std::string path_, error_;
    std::string wholePath_;  // where the whole recording goes (path_ is written beside it)
    int width_ = 0, height_ = 0;
    IndexedImage screen_;  // the machine's screen picture, kept between frames
    Canvas latest_;   // the newest picture
    Canvas current_;  // the frame that stands, not yet written
    Canvas shown_;    // what a viewer shows after the frames written so far
    Canvas ready_;    // a finished frame, written when the next one is
    int readyDelay_ = 0;
    bool hasReady_ = false;
    bool started_ = false, headerWritten_ = false;
    std::int64_t start_ = 0;     // recording time of the first picture
    std::int64_t currentAt_ = 0;  // hundredths from start_ at which current_ begins
    int written_ = 0;
    bool failed_ = false;
    bool plainFile_ = true;
};

}  // namespace velmora
