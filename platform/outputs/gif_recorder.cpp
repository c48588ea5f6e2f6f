#include "velmora/outputs/gif_recorder.hpp"

#include <gif_lib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "velmora/pc/machine.hpp"
#include "velmora/outputs/recording_rescue.hpp"
#include "velmora/outputs/safe_files.hpp"
#include "velmora/outputs/write_all.hpp"

namespace velmora {

namespace {

GifFileType* file(void* p) { return static_cast<GifFileType*>(p); }

// giflib's output goes to a buffer of ours, and on to the file a whole frame
// at a time (writeOut): the file then always ends at a frame's end, or is
// being written up to the next one, which the rescue can cut back to.
int collect(GifFileType* gif, const GifByteType* bytes, int n) {
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), std::size_t(n));
    return n;
}

// Made with the usual permissions (giflib's own opener makes it private),
// and never through a symbolic link: one put in place of a name taken for
// us (takeFreeName) would send the recording over another file.
int openNew(const std::string& path, int flags) {
    return ::open(path.c_str(), flags | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
}

constexpr int maximumDelay = 65535;  // what a GIF frame can hold

// Nearest-pixel scaling of a w x h picture onto the recording's picture;
// `colour(x, y)` gives a source pixel.
template <typename Colour>
void scaleOnto(std::vector<std::uint32_t>& canvas, int W, int H, int w, int h, Colour colour) {
    canvas.resize(std::size_t(W) * H);
    std::vector<int> column(static_cast<std::size_t>(W));
    for (int x = 0; x < W; ++x) column[x] = x * w / W;
    for (int y = 0; y < H; ++y) {
        const int sy = y * h / H;
        std::uint32_t* row = &canvas[std::size_t(y) * W];
        for (int x = 0; x < W; ++x) row[x] = colour(column[x], sy);
    }
}

// The colours of one frame, each given the next free index: up to 256.
class ColourTable {
public:
    // The colour's index, or -1 when the table is full.
    int indexOf(std::uint32_t c) {
        if (c == lastColour_ && lastIndex_ >= 0) return lastIndex_;
        std::uint32_t slot = (c * 2654435761u) >> (32 - bits);
        while (used_[slot] && keys_[slot] != c) slot = (slot + 1) & (size - 1);
        if (!used_[slot]) {
            if (count_ == 256) return -1;
            used_[slot] = true, keys_[slot] = c, values_[slot] = std::uint8_t(count_);
            colours_[count_++] = c;
        }
        lastColour_ = c, lastIndex_ = values_[slot];
        return lastIndex_;
    }
    // The entry nearest to c, for a picture of more than 256 colours.
    int nearest(std::uint32_t c) const {
        int best = 0;
        long bestDistance = -1;
        for (int i = 0; i < count_; ++i) {
            long d = 0;
            for (int shift : {16, 8, 0}) {
                long e = long((c >> shift) & 0xFF) - long((colours_[i] >> shift) & 0xFF);
                d += e * e;
            }
            if (bestDistance < 0 || d < bestDistance) best = i, bestDistance = d;
        }
        return best;
    }
    int count() const { return count_; }
    std::uint32_t colour(int i) const { return colours_[i]; }

private:
    static constexpr int bits = 10, size = 1 << bits;
    std::array<std::uint32_t, size> keys_{};
    std::array<std::uint8_t, size> values_{};
    std::array<bool, size> used_{};
    std::array<std::uint32_t, 256> colours_{};
    int count_ = 0;
    std::uint32_t lastColour_ = 0;
    int lastIndex_ = -1;
};

}  // namespace

std::unique_ptr<GifRecorder> GifRecorder::open(const std::string& path, std::string* error, bool takenForUs) {
    // A plain file is written beside and takes the name when whole; it is
    // open for reading as well: a move to 640x480 reads back what was
    // written. A pipe or a device named as the recording is written to, never
    // removed.
    OutputFile out;
    if (!openOutput(path, "", out, error, takenForUs)) return nullptr;
    std::unique_ptr<GifRecorder> r(new GifRecorder);
    int err = 0;
    GifFileType* gif = EGifOpen(&r->buffer_, collect, &err);
    if (!gif) {
        abandonOutput(out);
        if (error) *error = "cannot write " + path + ": " + GifErrorString(err);
        return nullptr;
    }
    r->plainFile_ = out.plain;
    r->gif_ = gif;
    r->fd_ = out.fd;
    r->path_ = out.writing;
    r->wholePath_ = path;
    armRecordingRescue(out.fd, out.writing.c_str(), out.plain ? path.c_str() : nullptr);
    return r;
}

GifRecorder::~GifRecorder() {
    if (fd_ >= 0) close(start_ + currentAt_ * 10'000'000);
}

bool GifRecorder::fail(int errorNumber) {
    if (error_.empty() && errorNumber != 0) error_ = std::strerror(errorNumber);
    failed_ = true;
    return false;
}

bool GifRecorder::writeOut() {
    int failure = 0;
    const std::size_t done = writeAll(fd_, buffer_.data(), buffer_.size(), &failure);
    if (done < buffer_.size()) {
        buffer_.clear();
        return fail(failure);
    }
    bytesOut_ += off_t(done);
    buffer_.clear();
    return true;
}

void GifRecorder::picture(const IndexedImage& image, std::int64_t t) {
    if (!gif_ || failed_ || image.width <= 0 || image.height <= 0) return;
    std::array<std::uint32_t, 256> lut{};
    for (std::size_t i = 0; i < image.palette.size() && i < lut.size(); ++i)
        lut[i] = std::uint32_t(image.palette[i][0]) << 16 | std::uint32_t(image.palette[i][1]) << 8 | image.palette[i][2];
    const std::uint8_t* px = image.pixels.data();
    const int w = image.width;
    fit(image.width);
    scaleOnto(latest_, width_, height_, image.width, image.height,
              [&](int x, int y) { return lut[px[std::size_t(y) * w + x]]; });
    add(t);
}

void GifRecorder::picture(const RgbFrame& image, std::int64_t t) {
    if (!gif_ || failed_ || image.width <= 0 || image.height <= 0) return;
    const std::uint32_t* px = image.pixels.data();
    const int w = image.width;
    fit(image.width);
    scaleOnto(latest_, width_, height_, image.width, image.height,
              [&](int x, int y) { return px[std::size_t(y) * w + x] & 0xFFFFFF; });
    add(t);
}

void GifRecorder::frame(const Machine& m, std::int64_t t) {
    screenImage(m, screen_);
    picture(screen_, t);
}

void GifRecorder::fit(int pictureWidth) {
    if (width_ == 0) {
        width_ = pictureWidth > 320 ? 640 : 320;
        height_ = width_ * 3 / 4;
    } else if (pictureWidth > 320 && width_ == 320 && !promote()) {
        failed_ = true;
    }
}

namespace {

// Each pixel of a w x h picture as a 2x2 block.
std::vector<std::uint32_t> doubled(const std::vector<std::uint32_t>& canvas, int w, int h) {
    if (canvas.empty()) return canvas;
    std::vector<std::uint32_t> out(std::size_t(w) * h * 4);
    for (int y = 0; y < 2 * h; ++y)
        for (int x = 0; x < 2 * w; ++x) out[std::size_t(y) * 2 * w + x] = canvas[std::size_t(y / 2) * w + x / 2];
    return out;
}

}  // namespace

// The frames written at 320x240 are read back and written again at twice the
// size into a new file beside it, which then takes the recording's place.
// Meanwhile the recording as it was stays whole: a signal that ends the
// program closes it and removes the new file.
bool GifRecorder::promote() {
    const int w = width_, h = height_;
    width_ = 640, height_ = 480;
    latest_ = doubled(latest_, w, h);
    current_ = doubled(current_, w, h);
    shown_ = doubled(shown_, w, h);
    ready_ = doubled(ready_, w, h);
    if (!headerWritten_) return true;  // nothing written yet

    // The old file ends with its trailer, to be read back whole.
    int err = 0;
    const bool closed = EGifCloseFile(file(gif_), &err) == GIF_OK;
    gif_ = nullptr;
    if (!closed || !writeOut()) return fail(EIO);
    const int reader = ::dup(fd_);
    GifFileType* old = reader < 0 || ::lseek(reader, 0, SEEK_SET) != 0 ? nullptr : DGifOpenFileHandle(reader, &err);
    if (!old) {
        if (reader >= 0) ::close(reader);
        return fail(EIO);
    }
    const std::string redone = path_ + ".redo";
    ::unlink(redone.c_str());
    setRecordingScratch(redone.c_str());
    const int oldFd = fd_;
    const off_t oldBytes = bytesOut_;
    fd_ = openNew(redone, O_WRONLY | O_EXCL);
    GifFileType* gif = fd_ < 0 ? nullptr : EGifOpen(&buffer_, collect, &err);
    bool ok = gif != nullptr;
    int why = ok ? 0 : errno;
    gif_ = gif;
    bytesOut_ = 0;
    // Record by record, one frame in memory at a time.
    ok = ok && writeHeader();
    std::vector<GifByteType> in, out;
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    while (ok && DGifGetRecordType(old, &type) == GIF_OK && type != TERMINATE_RECORD_TYPE) {
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            ok = DGifGetExtension(old, &code, &block) == GIF_OK;
            // The delays and transparency go on as they were; the loop
            // extension is already in the new header.
            if (ok && code == GRAPHICS_EXT_FUNC_CODE && block && block[0] == 4)
                ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, block + 1) == GIF_OK;
            while (ok && block) ok = DGifGetExtensionNext(old, &block) == GIF_OK;
        } else if (type == IMAGE_DESC_RECORD_TYPE) {
            ok = DGifGetImageDesc(old) == GIF_OK;
            const GifImageDesc& d = old->Image;
            ok = ok && EGifPutImageDesc(gif, 2 * d.Left, 2 * d.Top, 2 * d.Width, 2 * d.Height, false, d.ColorMap) ==
                           GIF_OK;
            in.resize(std::size_t(d.Width));
            out.resize(std::size_t(2 * d.Width));
            for (int y = 0; ok && y < d.Height; ++y) {
                ok = DGifGetLine(old, in.data(), d.Width) == GIF_OK;
                for (int x = 0; x < 2 * d.Width; ++x) out[std::size_t(x)] = in[std::size_t(x / 2)];
                ok = ok && EGifPutLine(gif, out.data(), 2 * d.Width) == GIF_OK &&
                     EGifPutLine(gif, out.data(), 2 * d.Width) == GIF_OK;
            }
            ok = ok && writeOut();
        }
    }
    DGifCloseFile(old, &err);
    ok = ok && writeOut();
    if (ok && replaceRecording(fd_, bytesOut_, written_)) {
        ::close(oldFd);
        return true;
    }
    if (why == 0) why = errno;
    // The recording as it was, to be closed and removed as a failed one.
    if (gif_) EGifCloseFile(file(gif_), &err);
    gif_ = nullptr;
    buffer_.clear();
    if (fd_ >= 0) ::close(fd_);
    ::unlink(redone.c_str());
    setRecordingScratch(nullptr);
    fd_ = oldFd;
    bytesOut_ = oldBytes;
    return fail(why);
}

// The newest picture is in latest_. The frame that stands is written once it
// has had its minimum time and something else is to be shown.
void GifRecorder::add(std::int64_t t) {
    if (!started_) {
        started_ = true;
        start_ = t;
        current_ = latest_;
        currentAt_ = 0;
        return;
    }
    if (latest_ == current_) return;
    const std::int64_t now = hundredths(t);
    if (now - currentAt_ < minimumDelay) return;  // too soon: merged into the frame that stands
    if (!emit(current_, int(std::min<std::int64_t>(now - currentAt_, INT32_MAX)))) return;
    current_ = latest_;
    currentAt_ = now;
}

// A finished frame waits until the next one is finished too, so that a last
// picture too short for a frame of its own can still be merged into it.
bool GifRecorder::emit(const Canvas& next, int delay) {
    const bool ok = !hasReady_ || writeFrame(ready_, readyDelay_);
    ready_ = next;
    readyDelay_ = delay;
    hasReady_ = true;
    return ok;
}

bool GifRecorder::writeHeader() {
    GifFileType* gif = file(gif_);
    EGifSetGifVersion(gif, true);
    bool ok = EGifPutScreenDesc(gif, width_, height_, 8, 0, nullptr) == GIF_OK;
    // Loop for ever.
    const unsigned char loop[3] = {1, 0, 0};
    ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK && EGifPutExtensionBlock(gif, 3, loop) == GIF_OK &&
         EGifPutExtensionTrailer(gif) == GIF_OK;
    headerWritten_ = true;
    return ok;
}

// One frame showing `next` for `delay` hundredths: the box around the pixels
// that differ from what is shown, the unchanged ones in it transparent.
bool GifRecorder::writeFrame(const Canvas& next, int delay) {
    if (failed_) return false;
    if (!headerWritten_ && !writeHeader()) return !(failed_ = true);
    const bool first = shown_.empty();
    int left = width_, top = height_, right = -1, bottom = -1;
    for (int y = 0; y < height_; ++y) {
        const std::size_t row = std::size_t(y) * width_;
        for (int x = 0; x < width_; ++x)
            if (first || next[row + x] != shown_[row + x]) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    }
    if (right < 0) left = top = right = bottom = 0;  // nothing changed: one transparent pixel
    const int w = right - left + 1, h = bottom - top + 1;
    auto changed = [&](std::size_t i) { return first || next[i] != shown_[i]; };

    // Transparency needs an index of its own; without one (256 colours
    // changed) the box is stored whole.
    ColourTable table;
    bool transparent = true;
    for (int y = top; y <= bottom && transparent; ++y)
        for (int x = left; x <= right; ++x) {
            const std::size_t i = std::size_t(y) * width_ + x;
            if (changed(i) && (table.indexOf(next[i]) < 0 || table.count() == 256)) {
                transparent = false;
                break;
            }
        }
    if (!transparent) {
        table = ColourTable();
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) table.indexOf(next[std::size_t(y) * width_ + x]);
    }
    const int transparentIndex = transparent ? table.count() : -1;
    const int entries = table.count() + (transparent ? 1 : 0);
    int tableSize = 2;
    while (tableSize < entries) tableSize *= 2;

    ColorMapObject* map = GifMakeMapObject(tableSize, nullptr);
    for (int i = 0; i < tableSize; ++i) {
        const std::uint32_t c = i < table.count() ? table.colour(i) : 0;
        map->Colors[i] = {GifByteType(c >> 16), GifByteType(c >> 8), GifByteType(c)};
    }
    GifFileType* gif = file(gif_);
    auto control = [&](int hundredths, int transparentAt) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSE_DO_NOT;
        gcb.DelayTime = hundredths;
        gcb.TransparentColor = transparentAt < 0 ? NO_TRANSPARENT_COLOR : transparentAt;
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        return EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK;
    };
    bool ok = control(std::min(delay, maximumDelay), transparentIndex) &&
              EGifPutImageDesc(gif, left, top, w, h, false, map) == GIF_OK;
    std::vector<GifByteType> line(static_cast<std::size_t>(w));
    for (int y = top; ok && y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            const std::size_t i = std::size_t(y) * width_ + x;
            int index = transparent && !changed(i) ? transparentIndex : table.indexOf(next[i]);
            if (index < 0) index = table.nearest(next[i]);
            line[std::size_t(x - left)] = GifByteType(index);
        }
        ok = EGifPutLine(gif, line.data(), w) == GIF_OK;
    }
    GifFreeMapObject(map);
    // A wait longer than one frame can hold goes on in frames that change nothing.
    for (int rest = delay - maximumDelay; ok && rest > 0; rest -= maximumDelay) {
        ColorMapObject* none = GifMakeMapObject(2, nullptr);
        const GifByteType pixel = 0;
        ok = control(std::min(rest, maximumDelay), 0) && EGifPutImageDesc(gif, 0, 0, 1, 1, false, none) == GIF_OK &&
             EGifPutLine(gif, const_cast<GifByteType*>(&pixel), 1) == GIF_OK;
        GifFreeMapObject(none);
    }
    if (!ok) return fail(EIO);
    if (!writeOut()) return false;
    shown_ = next;
    ++written_;
    commitRecording(bytesOut_, written_);
    return true;
}

bool GifRecorder::close(std::int64_t t) {
    if (fd_ < 0) return !failed_;
    if (gif_ && started_ && !failed_) {
        const std::int64_t now = std::max(hundredths(t), currentAt_);
        if (latest_ != current_) {
            // The last picture gets the minimum time at the end, taken from
            // the frame before it when that has enough; else it replaces it.
            if (now - currentAt_ >= 2 * minimumDelay) {
                emit(current_, int(now - minimumDelay - currentAt_));
                currentAt_ = now - minimumDelay;
            }
            current_ = latest_;
        }
        const int stand = int(std::min<std::int64_t>(now - currentAt_, INT32_MAX));
        if (stand >= minimumDelay || !hasReady_) {
            emit(current_, std::max(minimumDelay, stand));
        } else {
            ready_ = current_;  // too short to stand alone: it ends the frame before
            readyDelay_ += stand;
        }
        if (hasReady_) writeFrame(ready_, readyDelay_);
        hasReady_ = false;
    }
    if (gif_) {
        // The trailer goes into the file before the rescue lets go of it.
        int err = 0;
        if (EGifCloseFile(file(gif_), &err) != GIF_OK) fail(EIO);
        gif_ = nullptr;
        if (!failed_) writeOut();
    }
    disarmRecordingRescue();
    if (::close(fd_) != 0) fail(errno);
    fd_ = -1;
    // A recording that could not be written whole is not left behind; a
    // whole one takes its name.
    if ((failed_ || written_ == 0) && plainFile_) ::unlink(path_.c_str());
    else if (plainFile_ && path_ != wholePath_ && ::rename(path_.c_str(), wholePath_.c_str()) != 0) {
        fail(errno);
        ::unlink(path_.c_str());
    }
    return !failed_;
}

}  // namespace velmora
