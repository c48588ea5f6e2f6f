// Snapshots: the screen as it stands, written as NNNN.png (and NNNN.txt for
// text mode). The same format serves the window's screenshot key.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "velmora/pc/screen_image.hpp"

namespace velmora {

class Machine;

// The text screen: 25 rows of CP437 as UTF-8, trailing blanks removed.
std::string screenText(const Machine& m);

// Written complete or not at all; a link at `path` is replaced, not followed.
bool writePng(const std::string& path, const IndexedImage& image, std::string* error = nullptr);
bool readPng(const std::string& path, IndexedImage& image, std::string* error = nullptr);

// Writes snapshot number n into dir. A failure is noted as lost output (said
// at the end, and the run fails); the program goes on.
void writeSnapshot(const Machine& m, const std::string& dir, int n);
// Writes the snapshot files for `stem` ("dir/0001"); returns the PNG's path.
// A screenshot's picture is at the screen's shape (fourByThree) unless asked
// for at the mode's own size; a snapshot's always is the mode's own.
bool writeScreenFiles(const Machine& m, const std::string& stem, std::string* error, bool fourByThree = false);

// A screenshot's size: every mode is shown at 4:3, as the monitor, the window
// and the GIF show it.
constexpr int shotWidth = 640, shotHeight = 480;
// The picture at width x height, nearest pixel (as the GIF recorder scales).
IndexedImage scaledImage(const IndexedImage& image, int width, int height);

}  // namespace velmora
