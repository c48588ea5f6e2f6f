// The VELMORA_* settings: read once into one value; a bad one is refused
// with one line that names it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "velmora/present/settings.hpp"

namespace velmora::testing {
namespace {

// Stands in for the process environment: the lookup answers from the map, with null for a name
// that is not there, so an unset variable differs from one set to "". The pointers lead into the
// map's own strings and hold for as long as it does, which covers the call.
bool read(const std::map<std::string, std::string>& env, Settings& s, std::string& error) {
    return readSettings(
        [&](const char* name) -> const char* {
            auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        },
        s, error);
}

TEST(Settings, TheRecordSpanIsSecondsFromToWithAnOpenEnd) {
    struct Case {
        const char* text;
        bool ok;
        // In nanoseconds, and compared only for a text that is accepted.
        std::int64_t from, to;
    };
    // INT64_MAX stands for no end. As nanoseconds it is about 9.2 thousand million seconds, so a
    // bound of 999999999999 seconds cannot be held and becomes no end too. An end equal to the
    // start is refused like one before it.
    const Case cases[] = {
        {"2-5", true, 2'000'000'000, 5'000'000'000},
        {"0.5-1.25", true, 500'000'000, 1'250'000'000},
        {"2-", true, 2'000'000'000, INT64_MAX},
        {"0-inf", true, 0, INT64_MAX},
        {"0-1e12", false, 0, 0},  // digits and a point only
        {"0-999999999999", true, 0, INT64_MAX},  // beyond int64 nanoseconds: no end, not overflow
        {"5-2", false, 0, 0},
        {"3-3", false, 0, 0},
        {"abc", false, 0, 0},
        {"-5", false, 0, 0},
        {"2", false, 0, 0},
        {"1-2-3", false, 0, 0},
        {"nan-5", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No case expects -1, so a parser that accepts a text without setting both values is
        // caught.
        std::int64_t from = -1, to = -1;
        EXPECT_EQ(parseRecordSpan(c.text, from, to), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(from, c.from);
        EXPECT_EQ(to, c.to);
    }
}

TEST(Settings, GoodSettingsAreReadIntoOneValue) {
    Settings s;
    std::string error;
    ASSERT_TRUE(read({{"VELMORA_DISPLAY", "headless"}, {"VELMORA_SPEED", "max"}, {"VELMORA_RECORD", "x.gif"},
                      {"VELMORA_RECORD_SPAN", "1-"}, {"VELMORA_TIMING", "1"}, {"VELMORA_TRACE", "t.csv"},
                      {"VELMORA_TRACE_SPAN", "2-3.5"}, {"VELMORA_SHOT_SIZE", "native"}, {"VELMORA_TRACE_CALLS", "c.csv"},
                      {"VELMORA_PAUSE_AT", "_gLineBres,write 9"}},
                     s, error))
        << error;
    EXPECT_EQ(s.callsPath, "c.csv");
    // Commas part the points: a bare name is a routine, while "write 9" is a write with the number
    // 9 and no name.
    EXPECT_EQ(s.pauseAt, (std::vector<PausePoint>{{PausePoint::Routine, "_gLineBres"}, {PausePoint::Write, "", 9}}));
    EXPECT_EQ(s.display, Settings::Display::Headless);
    // "max" is kept as 0, though a typed 0 is refused, as the next test shows.
    EXPECT_EQ(s.speed, 0u);
    EXPECT_EQ(s.recordPath, "x.gif");
    EXPECT_EQ(s.recordFrom, 1'000'000'000);
    EXPECT_EQ(s.recordTo, INT64_MAX);
    EXPECT_TRUE(s.timing);
    EXPECT_EQ(s.tracePath, "t.csv");
    EXPECT_EQ(s.traceFrom, 2'000'000'000);
    EXPECT_EQ(s.traceTo, 3'500'000'000);
    EXPECT_TRUE(s.nativeShots);
    // The same value is read into again on purpose: with nothing set, what the first read left
    // must give way to the defaults.
    ASSERT_TRUE(read({}, s, error));
    EXPECT_FALSE(s.nativeShots) << "screenshots are 4:3 by default";
    EXPECT_EQ(s.display, Settings::Display::Choose);
    EXPECT_EQ(s.speed, 6100u);
}

TEST(Settings, ABadSettingIsNamedInOneLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"VELMORA_DISPLAY", "tv"},        {"VELMORA_SPEED", "0"},           {"VELMORA_SPEED", "-5"},
        {"VELMORA_SPEED", "fast"},        {"VELMORA_SPEED", "100000001"},   {"VELMORA_INPUT", "/nonexistent/script"},
        {"VELMORA_INPUT", "/"},           {"VELMORA_INPUT", "/dev/zero"},
        {"VELMORA_RECORD", "/nonexistent/x.gif"}, {"VELMORA_RECORD_SPAN", "5-2"}, {"VELMORA_SNAPSHOTS", "/proc/version"},
        {"VELMORA_TRACE", "/nonexistent/t.csv"}, {"VELMORA_TRACE_SPAN", "abc"},
        {"VELMORA_SHOT_SIZE", "640x480"},
        {"VELMORA_TRACE_CALLS", "/nonexistent/c.csv"}, {"VELMORA_PAUSE_AT", "_gLineBres,write none"},
        {"VELMORA_PAUSE_AT", "12,5s"},
    };
    // One setting at a time in a new value, so a refusal can only come from the setting under
    // test.
    for (const auto& [name, value] : cases) {
        SCOPED_TRACE(std::string(name) + "=" + value);
        Settings s;
        std::string error;
        EXPECT_FALSE(read({{name, value}}, s, error));
        // No line break at all, not even at the end.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        // Either will do, since a message about a file may give its path and not the variable.
        const bool named = error.find(name) != std::string::npos || error.find(value) != std::string::npos;
        EXPECT_TRUE(named) << error;
    }
}


// A launcher that starts the program in a folder of its own names the one
// the user started it in; the user's relative paths are taken from there,
// and a message names the whole path.
TEST(Settings, RelativePathsAreTakenFromWhereTheUserStarted) {
    namespace fs = std::filesystem;
    // The process number keeps test processes running side by side apart; the removal clears what
    // an earlier process with the same number may have left.
    const fs::path started = fs::temp_directory_path() / ("velmora-started-" + std::to_string(::getpid()));
    fs::remove_all(started);
    fs::create_directories(started);
    // The unnamed stream closes at the end of this statement, so the script is on disk before the
    // settings are read.
    std::ofstream(started / "my.script") << "keys x\n";
    Settings s;
    std::string error;
    ASSERT_TRUE(read({{"VELMORA_LAUNCHED_FROM", started.string()}, {"VELMORA_INPUT", "my.script"},
                      {"VELMORA_SNAPSHOTS", "sn"}, {"VELMORA_RECORD", "r.gif"}, {"VELMORA_TRACE", "./t.csv"},
                      {"VELMORA_SHOTS", "shots"}},
                     s, error))
        << error;
    // The script is loaded during the read, so what is kept is its content and not a path.
    EXPECT_TRUE(s.input.has_value());
    EXPECT_EQ(s.snapshotDir, (started / "sn").string());
    EXPECT_EQ(s.recordPath, (started / "r.gif").string());
    // The "./" given above is gone: paths are tidied as well as joined to the folder.
    EXPECT_EQ(s.tracePath, (started / "t.csv").string());
    EXPECT_EQ(s.shotsDir, (started / "shots").string());
    EXPECT_FALSE(read({{"VELMORA_LAUNCHED_FROM", started.string()}, {"VELMORA_INPUT", "missing.script"}}, s, error));
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // message begins so; the reason after the colon is left open.
    EXPECT_EQ(error.rfind("cannot read the input script " + (started / "missing.script").string() + ": ", 0), 0u)
        << error;
    // Without a launcher, a message still names the whole path.
    EXPECT_FALSE(read({{"VELMORA_INPUT", "missing.script"}}, s, error));
    // With no folder named, the process's current one is the base.
    EXPECT_NE(error.find((fs::current_path() / "missing.script").string()), std::string::npos) << error;
    fs::remove_all(started);
}

}  // namespace
}  // namespace velmora::testing
