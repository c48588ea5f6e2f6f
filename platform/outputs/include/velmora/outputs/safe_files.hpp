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

}  // namespace velmora
