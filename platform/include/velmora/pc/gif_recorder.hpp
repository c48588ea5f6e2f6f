// Recording the screen as an animated GIF: one frame per presented frame of
// the display (identical frames run on as one), each with the colour
// registers as they stood, so that palette-only animation shows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "velmora/pc/snapshot.hpp"

namespace velmora {

class Machine;

class GifRecorder {
public:
    // Opens `path` (never through a symbolic link); the picture size is that
    // of the mode shown now.
    static std::unique_ptr<GifRecorder> open(const std::string& path, const Machine& m, std::string* error);
    ~GifRecorder();
    GifRecorder(const GifRecorder&) = delete;
    GifRecorder& operator=(const GifRecorder&) = delete;

    // The display began frame at machine time `now` (nanoseconds).
    void frame(const Machine& m, std::int64_t now);
    // Writes the last frame and closes the file; false when writing failed,
    // and then the file is removed.
    bool close(std::int64_t now);
    const std::string& path() const { return path_; }
    int framesWritten() const { return written_; }
    // Why writing failed, in words ("" if it did not say).
    const std::string& error() const { return error_; }

private:
    GifRecorder() = default;
    bool flush(std::int64_t until);
    bool writeOut();  // what giflib has given so far, to the file

    void* gif_ = nullptr;
    int fd_ = -1;
    std::string buffer_;
    long long bytesOut_ = 0;
    std::string error_;
    std::string path_;
    int width_ = 0, height_ = 0;
    IndexedImage pending_;
    bool hasPending_ = false;
    std::int64_t pendingSince_ = 0;
    std::int64_t centisecondsWritten_ = 0, start_ = 0;
    int written_ = 0;
    bool failed_ = false;
};

}  // namespace velmora
