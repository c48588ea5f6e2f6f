// A text file written a whole row at a time (the step table), so that
// however the run ends the file ends on a whole row: rows wait in a buffer
// and go to the disk whole; an ending signal writes the whole rows still
// waiting and closes the file (closeRowFileNow, one of the host's signal
// cleanups); a write that fails keeps nothing more and the file counts as
// lost.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "velmora/outputs/safe_files.hpp"

namespace velmora {

class RowFile {
public:
    // `path` opened as an output (safe_files), with `header` as its first
    // line; null with one line in `error`. `what` names it in messages
    // ("the step table ").
    static std::unique_ptr<RowFile> open(const std::string& path, const char* what, std::string_view header,
                                         std::string* error);
    ~RowFile();
    RowFile(const RowFile&) = delete;
    RowFile& operator=(const RowFile&) = delete;

    // One whole row, its newline included.
    void put(std::string_view row);
    // Every row to the disk and the file in its place; false when some could
    // not be written (the file is then removed if it was a plain one).
    bool close();
    // Closed with nothing kept: whatever had the name before stays.
    void abandon();
    // Said when the file failed: why, and how many rows had been written.
    const std::string& error() const { return error_; }
    std::uint64_t rowsWritten() const { return rowsOnDisk_; }
    bool plainFile() const { return out_.plain || wasPlain_; }

private:
    RowFile() = default;
    bool flush();
    void fail(int e);

    OutputFile out_;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
    std::int64_t bytesOnDisk_ = 0;
    std::uint64_t rows_ = 0, rowsOnDisk_ = 0;
    bool failed_ = false, closed_ = false, wasPlain_ = false;
    int slot_ = -1;  // its place among the files a signal ends whole
    std::string error_, what_;
};

// The file under way ends now on its last whole row, takes its name, and the
// rows kept are said on standard error; nothing when there is none.
// Async-signal-safe, for a signal's handler, once the display is given back.
void closeRowFileNow();

}  // namespace velmora
