// A recording that the end of the program cannot spoil. While a GIF is being
// written, the file always stands whole up to a frame it knows of, so that a
// signal that ends the process can end the file (closeRecordingNow, one of
// the host's signal cleanups): cut back to its last whole frame and closed
// with the trailer (or, before its first frame, removed), and said on
// standard error. All of it is async-signal-safe: ftruncate, pwrite,
// unlink, write.
#pragma once

#include <sys/types.h>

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

// Ends the recording under way now, as above; nothing when there is none.
// Async-signal-safe, for a signal's handler, once the display is given back.
void closeRecordingNow();

}  // namespace velmora
