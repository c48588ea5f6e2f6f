// A build without libpng: no PNG is written or read, and the caller is told why.
#include "velmora/outputs/optional_parts.hpp"
#include "velmora/outputs/snapshot.hpp"

namespace velmora {

namespace {
const char* const lacksPng = "this build of Velmora has no snapshots (it was built without libpng)";
}

bool snapshotsBuilt() { return false; }

bool writePng(const std::string&, const IndexedImage&, std::string* error) {
    if (error) *error = lacksPng;
    return false;
}

bool readPng(const std::string&, IndexedImage&, std::string* error) {
    if (error) *error = lacksPng;
    return false;
}

}  // namespace velmora
