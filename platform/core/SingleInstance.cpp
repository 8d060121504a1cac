#include "SingleInstance.h"

#include "Dialogs.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Whether what info describes can hold the lock: the user's own folder
// (wantFolder) or regular file, that no one else may write.
LockProblem Judge(const struct stat& info, bool wantFolder) {
    if (S_ISLNK(info.st_mode))
        return LockProblem::Link;
    if (wantFolder ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode))
        return LockProblem::NotOrdinary;
    if (info.st_uid != getuid())
        return LockProblem::OtherOwner;
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return LockProblem::OthersMayWrite;
    return LockProblem::None;
}

// The runtime folder when it is the user's own and no one else may write in it.
bool IsOwnRuntimeFolder(const char* path) {
    struct stat info {};
    return path && *path == '/' && lstat(path, &info) == 0 &&
           Judge(info, true) == LockProblem::None;
}

// A file name made of name: path separators and control characters become '_'.
std::string SafeName(const std::string& name) {
    std::string safe = name.empty() ? std::string("instance") : name;
    for (char& c : safe)
        if (c == '/' || static_cast<unsigned char>(c) < 0x20)
            c = '_';
    if (safe == "." || safe == "..")
        safe = "_" + safe;
    return safe;
}

struct LockFolder {
    std::string Path;
    bool MadeHere = false; // the user's folder in the temporary folder, made on first use
};

LockFolder FolderFor(const std::string& name, const std::string& directory) {
    if (!directory.empty())
        return {directory};
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (IsOwnRuntimeFolder(runtime))
        return {runtime};
    // The temporary folder is shared by every user: the lock goes into a
    // folder of this user's there, which no one else may enter.
    const char* temporary = std::getenv("TMPDIR");
    const std::string root = temporary && *temporary == '/' ? temporary : "/tmp";
    return {root + "/" + SafeName(name) + "-" + std::to_string(getuid()), true};
}

std::string FileIn(const std::string& folder, const std::string& name) {
    return folder + "/" + SafeName(name) + ".lock";
}

} // namespace

std::string SingleInstance::LockPath(const std::string& name, const std::string& directory) {
    return FileIn(FolderFor(name, directory).Path, name);
}

std::unique_ptr<SingleInstance> SingleInstance::TryAcquire(const std::string& name,
                                                           const std::string& directory) {
    const LockFolder folder = FolderFor(name, directory);
    std::string path = FileIn(folder.Path, name);
    auto unlocked = [&path](LockProblem problem = LockProblem::None, std::string where = {}) {
        return std::unique_ptr<SingleInstance>(
            new SingleInstance(-1, std::move(path), problem, std::move(where)));
    };
    // An existing folder is left as it is, and judged below.
    if (folder.MadeHere)
        mkdir(folder.Path.c_str(), 0700);
    struct stat info {};
    if (lstat(folder.Path.c_str(), &info) != 0)
        return unlocked();
    if (const LockProblem problem = Judge(info, true); problem != LockProblem::None)
        return unlocked(problem, folder.Path);

    // Close-on-exec: a viewer started by the program must not inherit the
    // lock. A link is never followed; a pipe never blocks the opening.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0 && errno == ELOOP)
        return unlocked(LockProblem::Link, path);
    if (fd < 0 && errno == EISDIR)
        return unlocked(LockProblem::NotOrdinary, path);
    if (fd < 0)
        return unlocked();
    if (fstat(fd, &info) != 0) {
        close(fd);
        return unlocked();
    }
    if (const LockProblem problem = Judge(info, false); problem != LockProblem::None) {
        close(fd);
        return unlocked(problem, path);
    }
    int result;
    do {
        result = flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        close(fd);
        return nullptr;
    }
    return std::unique_ptr<SingleInstance>(new SingleInstance(fd, std::move(path)));
}

std::string SingleInstance::ProblemText() const {
    const char* what = nullptr;
    switch (Refused) {
    case LockProblem::None:
        return {};
    case LockProblem::OtherOwner:
        what = "appartient à un autre utilisateur";
        break;
    case LockProblem::OthersMayWrite:
        what = "peut être modifié par d'autres utilisateurs";
        break;
    case LockProblem::Link:
        what = "est un lien symbolique";
        break;
    case LockProblem::NotOrdinary:
        what = "n'est pas du type attendu";
        break;
    }
    return "Le verrou qui empêche de lancer le programme deux fois n'est pas sûr : « " +
           RefusedPath + " » " + what + ".\rLe programme ne démarre pas. Supprimez « " +
           RefusedPath + " » ou demandez-le à l'administrateur de l'ordinateur.";
}

bool RefuseUntrustedLock(std::unique_ptr<SingleInstance>& lock) {
    if (!lock || lock->Problem() == LockProblem::None)
        return false;
    MessageDlg(lock->ProblemText(), MsgType::Error, MbOk);
    lock.reset();
    return true;
}

SingleInstance::~SingleInstance() {
    // Closing the only descriptor releases the lock. The file stays: removing
    // it would race with a starter that has just opened it.
    if (Fd >= 0)
        close(Fd);
}

} // namespace platform
