// A recording that the end of the program cannot spoil. While a GIF is being
// written, every signal that ends the process first ends the file: cut back
// to its last whole frame and closed with the trailer (or, before its first
// frame, removed), said on standard error once the host display is given
// back. All of it is async-signal-safe: ftruncate, pwrite, unlink, write.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace velmora {

// The recording now under way: its file and where it is written to; when
// `whole` is given, `path` is a new file beside it that takes its place.
void armRecordingRescue(int fd, const char* path, const char* whole = nullptr);
// Everything before `offset` is whole frames, `frames` of them, on the disk.
void commitRecording(off_t offset, int frames);
// The recording has ended by itself.
void disarmRecordingRescue();

// The recording is being written anew at `scratch`, beside it (a larger
// picture size): should the program be ended meanwhile, the scratch file is
// removed and the recording as it was is closed. nullptr: no scratch file.
void setRecordingScratch(const char* scratch);
// The scratch file, open as `fd` and whole up to `offset` with `frames`
// frames, takes the recording's place (renamed over it, with the ending
// signals held so that the rescue never sees one half done). False when the
// rename failed; the scratch file is then still there.
bool replaceRecording(int fd, off_t offset, int frames);

// The step table under way, the same way (RowFile): on an ending signal its
// file ends on its last whole row (those on the disk, then the whole ones
// in `buffer`), a plain one `writing` is renamed over `path`, and the rows
// kept are said. `what` begins the message ("the step table ").
void armRowsRescue(int fd, bool plain, const char* writing, const char* path, const char* what, const char* buffer);
// Whole rows: `bytes` of them on the disk, then `buffered` bytes in the
// buffer; `rows` in all.
void commitRows(off_t bytes, std::size_t buffered, unsigned long long rows);
void disarmRowsRescue();

// What gives the host display back (the terminal's modes) at once, so that
// what the rescue says is seen; set by the front end that takes it.
void setHostRestore(void (*restore)());

}  // namespace velmora
