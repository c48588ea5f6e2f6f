// Where the screenshots and recordings that the keys make go: the folder
// VELMORA_SHOTS names, else the user's pictures folder (as the desktop's
// user-dirs.dirs names it, or ~/Pictures), else the current folder, else the
// home folder when the current one cannot be written (the lesson launcher
// runs inside the read-only lessons).
#pragma once

#include <filesystem>
#include <string>

#include "velmora/present/settings.hpp"

namespace velmora {

// The pictures folder, whether or not it exists; empty when none is named
// and there is no home.
std::filesystem::path picturesFolder(const SettingLookup& lookup);

// The folder for `current` as the current folder; false, with one line in
// `error`, when VELMORA_SHOTS names one that cannot be made or written. A
// missing VELMORA_SHOTS folder is made now, or with `make` false only
// checked (it is made when the first file goes in).
bool shotsFolder(const SettingLookup& lookup, const std::filesystem::path& current, std::filesystem::path& out,
                 std::string& error, bool make = true);

}  // namespace velmora
