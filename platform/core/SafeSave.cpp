#include "SafeSave.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The bytes of the target's name kept in the temporary name: with the dot,
// the process number and the try, the name stays far below the 255 bytes a
// folder entry may hold.
constexpr size_t NamePrefixMax = 64;

// Symbolic links in a row beyond which a path is taken for a loop.
constexpr int LinksMax = 40;

// The file that path names once its symbolic links are followed, the last of
// them included when it names a file not there yet; nothing for a loop or a
// link that cannot be read.
std::optional<std::filesystem::path> FollowLinks(std::filesystem::path path) {
    for (int link = 0; link < LinksMax; ++link) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        std::error_code error;
        const std::filesystem::path named = std::filesystem::read_symlink(path, error);
        if (error)
            return std::nullopt;
        path = named.is_absolute() ? named : path.parent_path() / named;
    }
    return std::nullopt;
}

struct TemporaryFile {
    int Descriptor = -1;
    std::string Path;
};

// A new file, created for writing beside target (the same folder, so that
// renaming it over the target is one atomic step) under a name no other file
// has: a file left there by an earlier run is neither reused nor removed.
TemporaryFile CreateTemporaryBeside(const std::filesystem::path& target) {
    const std::filesystem::path folder = target.parent_path();
    const std::string name = target.filename().string();
    TemporaryFile result;
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        result.Path = (folder / TemporaryFileName(name, ::getpid(), attempt)).string();
        // Created with the mode a new file gets (0666 less the umask).
        result.Descriptor =
            ::open(result.Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (result.Descriptor >= 0 || errno != EEXIST)
            return result;
    }
    return result;
}

bool WriteWhole(int descriptor, const void* data, size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(descriptor, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

} // namespace

SaveFileCalls& SaveFileSystemCalls() {
    static SaveFileCalls calls{::fsync, ::close};
    return calls;
}

std::string TemporaryFileName(std::string_view fileName, long pid, unsigned attempt) {
    size_t kept = std::min(fileName.size(), NamePrefixMax);
    // Not in the middle of a UTF-8 character.
    while (kept > 0 && kept < fileName.size() &&
           (static_cast<unsigned char>(fileName[kept]) & 0xC0) == 0x80)
        --kept;
    return "." + std::string(fileName.substr(0, kept)) + "." + std::to_string(pid) + "-" +
           std::to_string(attempt);
}

SaveResult SaveFileSafely(const std::string& path, const void* data, size_t size) {
    const std::optional<std::filesystem::path> followed = FollowLinks(path);
    if (!followed)
        return SaveResult::CannotCreate;
    const std::filesystem::path& target = *followed;
    // Only a regular file is ever replaced.
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode))
        return SaveResult::CannotCreate;
    if (!exists && errno != ENOENT)
        return SaveResult::CannotCreate;

    TemporaryFile temporary = CreateTemporaryBeside(target);
    if (temporary.Descriptor < 0)
        return SaveResult::CannotCreate;
    // A replaced file keeps its permissions.
    bool whole = !exists || ::fchmod(temporary.Descriptor, existing.st_mode & 07777) == 0;
    whole = whole && WriteWhole(temporary.Descriptor, data, size);
    // The bytes are on the disk before the name points at them: a full disk
    // or an I/O error shows here at the latest.
    const SaveFileCalls& calls = SaveFileSystemCalls();
    whole = whole && calls.Sync(temporary.Descriptor) == 0;
    whole = calls.Close(temporary.Descriptor) == 0 && whole;
    if (whole && ::rename(temporary.Path.c_str(), target.c_str()) == 0)
        return SaveResult::Saved;
    ::unlink(temporary.Path.c_str());
    return SaveResult::WriteFailed;
}

void IgnoreFileSizeSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace platform
