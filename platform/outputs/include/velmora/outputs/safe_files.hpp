// Writing the files a user asked for (snapshots, screenshots, recordings)
// where they are meant to go: never through a symbolic link, never over a
// file that another process made a moment ago, and never left half written.
#pragma once

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>

namespace velmora {

// Makes `path` as a new, empty file open for writing; fails (-1, errno set)
// when anything is there already, a dangling link included.
int createNewFile(const std::string& path);

// Takes the first name velmora-0001 .. velmora-9999 in `dir` for which every
// one of `extensions` can be made new; those files are made (empty) so that
// nobody else takes them. Returns the stem ("dir/velmora-0042"), or "" with
// the reason in `error` (all taken, or the folder cannot be written).
std::string takeFreeName(const std::string& dir, std::initializer_list<const char*> extensions,
                         std::string* error = nullptr);

// Writes `path` complete or not at all: `write` fills a new temporary file
// beside it, which then takes the place of whatever `path` was (a link is
// replaced, never followed). On failure the temporary is removed and `error`
// says why in words.
bool replaceFile(const std::string& path, const std::function<bool(std::FILE*)>& write, std::string* error);

// A file the user named for a run's output (the step table, a recording).
// A plain file, or a name not yet taken, is written as a new file beside it
// that takes its place only when whole (`finishOutput`), so that a failed or
// refused run leaves whatever was there as it was. A FIFO or a device is
// written as it is: opened write-only and without waiting, so that a FIFO
// nobody reads from is said at once instead of hanging the run.
struct OutputFile {
    int fd = -1;
    std::string path;     // the name the user gave
    std::string writing;  // what is being written: a new file beside `path`, or `path` itself
    bool plain = false;   // a plain file, renamed into place at the end
};

// Opens `path` as above; false with one line in `error` (`what` names the
// output: "the step table "). A name just taken for us (takeFreeName) is
// written in place.
bool openOutput(const std::string& path, const char* what, OutputFile& out, std::string* error,
                bool takenForUs = false);
// The whole file takes its place (a plain one is renamed over `path`) and is
// closed; false, errno set, when the rename failed (the new file is removed).
bool finishOutput(OutputFile& f);
// Closed, and a plain file's new file removed: whatever `path` was stays.
void abandonOutput(OutputFile& f);

}  // namespace velmora
