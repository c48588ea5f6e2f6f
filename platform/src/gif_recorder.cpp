#include "velmora/pc/gif_recorder.hpp"

#include <gif_lib.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "velmora/pc/machine.hpp"
#include "velmora/pc/recording_rescue.hpp"

namespace velmora {

namespace {

GifFileType* file(void* p) { return static_cast<GifFileType*>(p); }

// The picture of the machine at the recording's size (nearest-pixel scaling
// when the mode has changed since the recording began).
IndexedImage sized(const Machine& m, int width, int height) {
    IndexedImage img = screenImage(m);
    if (img.width == width && img.height == height) return img;
    IndexedImage out;
    out.width = width, out.height = height, out.palette = img.palette;
    out.pixels.resize(std::size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out.pixels[std::size_t(y) * width + x] = img.pixels[std::size_t(y * img.height / height) * img.width + x * img.width / width];
    return out;
}

}  // namespace

// giflib's output goes to a buffer of ours, and on to the file a whole frame
// at a time: the file then always ends at a frame's end, or is being written
// up to the next one, which the rescue can cut back to.
static int collect(GifFileType* gif, const GifByteType* bytes, int n) {
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), std::size_t(n));
    return n;
}

bool GifRecorder::writeOut() {
    std::size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error_ = std::strerror(n < 0 ? errno : ENOSPC);
            buffer_.clear();
            return false;
        }
        done += std::size_t(n);
    }
    bytesOut_ += off_t(done);
    buffer_.clear();
    return true;
}

std::unique_ptr<GifRecorder> GifRecorder::open(const std::string& path, const Machine& m, std::string* error) {
    // Made with the usual permissions (giflib's own opener makes it private),
    // and never through a symbolic link: one put in place of a name taken
    // for us (takeFreeName) would send the recording over another file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (error) *error = "cannot write " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<GifRecorder> r(new GifRecorder);
    int err = 0;
    GifFileType* gif = EGifOpen(&r->buffer_, collect, &err);
    if (!gif) {
        ::close(fd);
        if (error) *error = "cannot write " + path + ": " + GifErrorString(err);
        return nullptr;
    }
    r->gif_ = gif;
    r->fd_ = fd;
    r->path_ = path;
    IndexedImage now = screenImage(m);
    r->width_ = now.width, r->height_ = now.height;
    EGifSetGifVersion(gif, true);
    bool ok = EGifPutScreenDesc(gif, r->width_, r->height_, 8, 0, nullptr) == GIF_OK;
    // Loop for ever.
    const unsigned char loop[3] = {1, 0, 0};
    ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK && EGifPutExtensionBlock(gif, 3, loop) == GIF_OK &&
         EGifPutExtensionTrailer(gif) == GIF_OK && r->writeOut();
    if (!ok) {
        if (error) *error = "cannot write " + path + (r->error_.empty() ? "" : ": " + r->error_);
        EGifCloseFile(gif, &err);
        r->gif_ = nullptr;
        ::close(fd);
        r->fd_ = -1;
        ::unlink(path.c_str());
        return nullptr;
    }
    armRecordingRescue(fd, r->path_.c_str());
    return r;
}

GifRecorder::~GifRecorder() {
    if (gif_) close(pendingSince_);
}

void GifRecorder::frame(const Machine& m, std::int64_t now) {
    if (!gif_ || failed_) return;
    IndexedImage img = sized(m, width_, height_);
    if (!hasPending_) {
        start_ = now;
    } else if (img.pixels == pending_.pixels && img.palette == pending_.palette) {
        return;  // nothing changed: the pending frame simply lasts longer
    } else if (!flush(now)) {
        return;
    }
    pending_ = std::move(img);
    pendingSince_ = now;
    hasPending_ = true;
}

// Writes the pending frame to last until `until`. Delays are whole
// centiseconds; the rounding error is carried on to the next frame.
bool GifRecorder::flush(std::int64_t until) {
    std::int64_t end = (until - start_ + 5'000'000) / 10'000'000;
    int delay = int(end - centisecondsWritten_);
    if (delay < 1) delay = 1;
    centisecondsWritten_ += delay;

    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.DelayTime = delay;
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);

    int colours = pending_.palette.size() <= 16 ? 16 : 256;
    ColorMapObject* map = GifMakeMapObject(colours, nullptr);
    for (int i = 0; i < colours; ++i) {
        const auto& c = i < int(pending_.palette.size()) ? pending_.palette[i] : std::array<std::uint8_t, 3>{0, 0, 0};
        map->Colors[i] = {c[0], c[1], c[2]};
    }
    GifFileType* gif = file(gif_);
    bool ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, width_, height_, false, map) == GIF_OK;
    for (int y = 0; ok && y < height_; ++y)
        ok = EGifPutLine(gif, &pending_.pixels[std::size_t(y) * width_], width_) == GIF_OK;
    GifFreeMapObject(map);
    ok = ok && writeOut();
    if (!ok) {
        failed_ = true;
        return false;
    }
    ++written_;
    commitRecording(bytesOut_, written_);
    return true;
}

bool GifRecorder::close(std::int64_t now) {
    if (!gif_) return !failed_;
    if (hasPending_ && !failed_) flush(std::max(now, pendingSince_ + 10'000'000));
    disarmRecordingRescue();
    int err = 0;
    if (EGifCloseFile(file(gif_), &err) != GIF_OK) failed_ = true;
    gif_ = nullptr;
    if (!failed_ && !writeOut()) failed_ = true;
    if (::close(fd_) != 0 && !failed_) failed_ = true, error_ = std::strerror(errno);
    fd_ = -1;
    // A recording that could not be written whole is not left behind.
    if (failed_) ::unlink(path_.c_str());
    return !failed_;
}

}  // namespace velmora
