// A build without giflib: a recording cannot be opened, and the caller is told why.
#include "velmora/outputs/gif_recorder.hpp"
#include "velmora/outputs/optional_parts.hpp"

namespace velmora {

bool recordingBuilt() { return false; }

std::unique_ptr<GifRecorder> GifRecorder::open(const std::string&, std::string* error, bool) {
    if (error) *error = "this build of Velmora cannot record (it was built without giflib)";
    return nullptr;
}

GifRecorder::~GifRecorder() = default;
void GifRecorder::picture(const IndexedImage&, std::int64_t) {}
void GifRecorder::picture(const RgbFrame&, std::int64_t) {}
void GifRecorder::frame(const Machine&, std::int64_t) {}
bool GifRecorder::close(std::int64_t) { return true; }

}  // namespace velmora
