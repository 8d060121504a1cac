// Saving a file so that nothing is lost on the way: the bytes go first into
// a new file in the same folder, are synced to the disk, and only then does
// that file take the target's name, in one step. A full disk, a file-size
// limit, an I/O error or a program killed mid-write leave the old file whole,
// and no partial file stays behind after a failure the program sees.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

enum class SaveResult {
    Saved,
    CannotCreate, // no file could be created there, or the target is not a regular file
    WriteFailed,  // not all of the bytes reached the disk: nothing was replaced
};

// Writes size bytes of data as the file path: creates it, or replaces the
// regular file there, which keeps its permissions. A symbolic link is
// followed, also when the file it names does not exist yet: that file is
// written and the link stays. A folder, a device, a pipe or a socket is never
// replaced.
SaveResult SaveFileSafely(const std::string& path, const void* data, size_t size);

// The two calls that end the writing of the new file: the sync that puts its
// bytes on the disk and the close, each 0 on success or -1 with errno set.
// The system's own unless a test puts others in, to see what a failing disk
// or network file system does to a save.
using FileCall = int (*)(int descriptor);
struct SaveFileCalls {
    FileCall Sync;
    FileCall Close;
};
SaveFileCalls& SaveFileSystemCalls();

// The name of the temporary file made beside fileName by process pid at its
// attempt-th try: hidden, recognisable, and short enough for any folder
// whatever the length of fileName.
std::string TemporaryFileName(std::string_view fileName, long pid, unsigned attempt);

// Called by the programs at start: a write past the process's file-size limit
// (ulimit -f) then fails with EFBIG, as on a full disk, and SaveFileSafely
// reports it, instead of the system ending the program (SIGXFSZ) with the
// unsaved data and a partial temporary file.
void IgnoreFileSizeSignal();

} // namespace platform
