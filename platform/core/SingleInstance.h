// Named single-instance lock: one lock file per program name, held with
// flock. The system drops the lock when its holder ends, crashed or not, so a
// stale file never blocks a new start.
//
// Only a lock that no other user can reach is used: the lock file lies in the
// user's runtime folder ($XDG_RUNTIME_DIR) when that folder is the user's own
// and no one else may write into it, else in a folder of the user's made with
// mode 0700 in the temporary folder ($TMPDIR, else /tmp): <name>-<uid>. A
// folder or file found there that belongs to another user, that others may
// write, or that is a symbolic link is refused: another user could otherwise
// hold the lock to keep the program from starting, or take it away to let
// two copies run.
#pragma once

#include <memory>
#include <string>

namespace platform {

// Why the lock found in place cannot be trusted.
enum class LockProblem {
    None,
    OtherOwner,     // the folder or file belongs to another user
    OthersMayWrite, // its group or other users may write it
    Link,           // it is a symbolic link
    NotOrdinary, // a file where the folder should be, a folder or a device where the file should be
};

class SingleInstance {
public:
    // The lock for name, or nullptr when another holder (this process or
    // another one) has it. When the lock file cannot be made at all (folder
    // missing or not writable) the program is not kept from starting: the
    // result is a holder whose IsLocked() is false and Problem() None. When
    // what lies at the lock's place cannot be trusted, IsLocked() is false and
    // Problem() says why. directory empty: the user's folder described above;
    // else that folder, used as it is (not made) and checked the same way.
    static std::unique_ptr<SingleInstance> TryAcquire(const std::string& name,
                                                      const std::string& directory = {});

    // The lock file used for name in directory (empty: the user's folder
    // described above).
    static std::string LockPath(const std::string& name, const std::string& directory = {});

    ~SingleInstance(); // releases the lock
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    const std::string& Path() const { return FilePath; }
    bool IsLocked() const { return Fd >= 0; }
    LockProblem Problem() const { return Refused; }
    // The folder or file found untrustworthy (empty when Problem() is None).
    const std::string& ProblemPath() const { return RefusedPath; }
    // What the user is told when Problem() is not None (French; empty
    // otherwise): what was found, and that the program does not start.
    std::string ProblemText() const;

private:
    SingleInstance(int fd, std::string path, LockProblem problem = LockProblem::None,
                   std::string problemPath = {})
        : Fd(fd), FilePath(std::move(path)), Refused(problem), RefusedPath(std::move(problemPath)) {
    }
    int Fd;
    std::string FilePath;
    LockProblem Refused;
    std::string RefusedPath;
};

// The start of a program holding lock: a lock that cannot be trusted
// (Problem()) is said in an error box (ProblemText()) and released, and the
// program must end; true then. False for a trusted lock, or none.
bool RefuseUntrustedLock(std::unique_ptr<SingleInstance>& lock);

} // namespace platform
