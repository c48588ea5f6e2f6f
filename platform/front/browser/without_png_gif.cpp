// The browser build has neither libpng nor giflib: the machine's snapshots and
// GIF recording say so once and the program goes on. (The page saves the
// canvas as PNG and records it as video with the browser's own encoders.)
#include <cstdio>

#include "velmora/pc/gif_recorder.hpp"
#include "velmora/pc/snapshot.hpp"

namespace velmora {

void writeSnapshot(const Machine&, const std::string&, int) {
    static bool told = false;
    if (!told) std::fprintf(stderr, "velmora: no snapshots in the browser build (use the page's screenshot)\n");
    told = true;
}

std::unique_ptr<GifRecorder> GifRecorder::open(const std::string&, const Machine&, std::string* error) {
    if (error) *error = "no GIF recording in the browser build (use the page's recording)";
    return nullptr;
}
GifRecorder::~GifRecorder() = default;
void GifRecorder::frame(const Machine&, std::int64_t) {}
bool GifRecorder::close(std::int64_t) { return false; }

}  // namespace velmora
