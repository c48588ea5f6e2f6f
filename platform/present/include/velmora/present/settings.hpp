// The VELMORA_* settings, read and checked in one place, once, before a
// front end opens anything: a bad one is refused while the terminal is
// still the shell's.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/pc/input_script.hpp"
#include "velmora/pc/pause_points.hpp"

namespace velmora {

struct Settings {
    enum class Display { Choose, Window, Terminal, Headless, Browser };
    Display display = Display::Choose;     // VELMORA_DISPLAY
    std::uint32_t speed = 6100;            // VELMORA_SPEED (0: max)
    std::optional<InputScript> input;      // VELMORA_INPUT, read and parsed
    std::string snapshotDir;               // VELMORA_SNAPSHOTS (made by makeSnapshotFolder)
    std::string shotsDir;                  // VELMORA_SHOTS, or the default (shots_folder.hpp), absolute
    bool nativeShots = false;              // VELMORA_SHOT_SIZE=native: screenshots at the mode's size, not 640x480
    bool shotsDirMade = false;             // made by readSettings, once every other setting was good
    std::string recordPath;                // VELMORA_RECORD
    std::int64_t recordFrom = 0;           // VELMORA_RECORD_SPAN, in nanoseconds
    std::int64_t recordTo = INT64_MAX;     //   of machine time (INT64_MAX: no end)
    bool timing = false;                   // VELMORA_TIMING
    std::string tracePath;                 // VELMORA_TRACE: the step table
    std::int64_t traceFrom = 0;            // VELMORA_TRACE_SPAN, as the record span
    std::int64_t traceTo = INT64_MAX;
    std::string callsPath;                 // VELMORA_TRACE_CALLS: the calls table
    std::vector<PausePoint> pauseAt;       // VELMORA_PAUSE_AT
};

// Looks a setting up: nullptr when unset or empty.
using SettingLookup = std::function<const char*(const char*)>;

// Every setting from `lookup`; false with one line saying what is wrong.
// `tell` is told, in one line, what the reading waits for (an input script
// that is a FIFO with no writer yet).
bool readSettings(const SettingLookup& lookup, Settings& out, std::string& error,
                  const std::function<void(const std::string&)>& tell = {});

// The snapshot folder, made if it is missing, once the run has begun; false
// with the reason in `error`.
bool makeSnapshotFolder(const std::string& dir, std::string& error);

// `given` as a whole path: a relative one is taken from `from` (by default
// the current folder). Messages name files this way.
std::string wholePath(const char* given, const std::filesystem::path& from = {});

// "FROM-TO" in seconds of machine time; "FROM-" and "FROM-inf" have no end.
bool parseRecordSpan(std::string_view text, std::int64_t& fromNs, std::int64_t& toNs);

}  // namespace velmora
