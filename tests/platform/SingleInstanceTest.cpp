/*
 * These tests check the per-name lock that lets only one copy of a program run at a time. A second
 * TryAcquire, from this process or a forked one, gets nullptr while a holder exists, and the lock
 * frees once the holder object is destroyed or its process ends. LockPath uses a usable
 * XDG_RUNTIME_DIR, else a 0700 "<name>-<uid>" folder in TMPDIR. A lock that cannot be created
 * returns an unlocked object, so the program still starts. An untrusted folder or file is refused
 * with a problem and a French message, and is left untouched.
 */
#include "core/SingleInstance.h"

#include "TestFiles.h"

#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using platform::SingleInstance;

namespace {

// A user id that is not the test's (the tests run as root).
constexpr uid_t OtherUser = 12345;

// Whether another process can take the lock now (it releases it at once).
bool OtherProcessAcquires(const std::string& name, const std::string& dir) {
    // The attempt must come from a separate process. The child reports through its exit status, 0
    // only if it got an object that holds the lock. _exit skips the child's atexit handlers and
    // stdio flushing.
    const pid_t child = fork();
    if (child == 0) {
        auto held = SingleInstance::TryAcquire(name, dir);
        _exit(held && held->IsLocked() ? 0 : 1);
    }
    int status = 0;
    // waitpid blocks until the child ends. A child killed by a signal fails WIFEXITED and counts
    // as not acquired.
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(SingleInstance, OneHolderPerNameUntilReleased) {
    testfiles::ScratchDir dir;
    auto first = SingleInstance::TryAcquire("Kestrova", dir.Path);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsLocked());
    EXPECT_EQ(first->Path(), dir.File("Kestrova.lock"));

    // Within one process the second attempt also gets nullptr, the answer that means another copy
    // runs, not an unlocked object.
    EXPECT_EQ(SingleInstance::TryAcquire("Kestrova", dir.Path), nullptr); // same process
    EXPECT_FALSE(OtherProcessAcquires("Kestrova", dir.Path));
    // The other program has its own lock.
    auto scope = SingleInstance::TryAcquire("Trevalume", dir.Path);
    EXPECT_NE(scope, nullptr);

    // Destroying the holder releases the lock, so both a child and this process can then take it.
    first.reset();
    EXPECT_TRUE(OtherProcessAcquires("Kestrova", dir.Path));
    EXPECT_NE(SingleInstance::TryAcquire("Kestrova", dir.Path), nullptr);
}

TEST(SingleInstance, AHolderThatEndedWithoutCleaningUpBlocksNobody) {
    testfiles::ScratchDir dir;
    // A child takes the lock and dies without any clean-up: the file stays.
    const pid_t child = fork();
    if (child == 0) {
        auto held = SingleInstance::TryAcquire("Kestrova", dir.Path);
        // The child ends with the lock held and no destructor run. The file stays, as checked
        // below, yet the parent can take the lock.
        _exit(held && held->IsLocked() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(access(dir.File("Kestrova.lock").c_str(), F_OK), 0);

    EXPECT_NE(SingleInstance::TryAcquire("Kestrova", dir.Path), nullptr);
}

// The user's own runtime folder, else a folder of the user's, mode 0700, in
// the temporary folder; both pointed into the test's own folder.
TEST(SingleInstance, LockFileLivesInAFolderOnlyTheUserMayWrite) {
    testfiles::ScratchDir dir;
    // The TMPDIR fallback folder is then made inside the scratch folder, not the real temporary
    // folder.
    testfiles::ScopedEnv temporary("TMPDIR", dir.Path);
    const std::string runtime = dir.File("run");
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    {
        testfiles::ScopedEnv env("XDG_RUNTIME_DIR", runtime);
        EXPECT_EQ(SingleInstance::LockPath("Kestrova"), runtime + "/Kestrova.lock");
        auto held = SingleInstance::TryAcquire("Kestrova");
        ASSERT_NE(held, nullptr);
        EXPECT_TRUE(held->IsLocked());
        EXPECT_EQ(held->Path(), runtime + "/Kestrova.lock");
        struct stat info {};
        ASSERT_EQ(stat(held->Path().c_str(), &info), 0);
        // The lock file is created with mode exactly 0600.
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        // A name cannot lead out of the folder.
        EXPECT_EQ(SingleInstance::LockPath("../x"), runtime + "/.._x.lock");
    }

    // A runtime folder that is missing, not absolute, another user's or
    // writable by others is passed over.
    const std::string shared = dir.File("partage");
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    const std::string others = dir.File("autre");
    ASSERT_EQ(mkdir(others.c_str(), 0700), 0);
    // chown only succeeds for root. If it fails, the "another user's folder" case below is
    // skipped.
    const bool chowned = chown(others.c_str(), OtherUser, OtherUser) == 0;
    // The fallback folder is "<name>-<uid>". For uid 0 it is "Trevalume-0".
    const std::string own = dir.File("Trevalume-" + std::to_string(getuid()));
    for (const std::optional<std::string>& unusable : std::vector<std::optional<std::string>>{
             std::nullopt, "", "run", dir.File("absent"), shared, others}) {
        if (unusable == others && !chowned)
            continue;
        const std::string shown = unusable ? "\"" + *unusable + "\"" : "unset";
        testfiles::ScopedEnv env("XDG_RUNTIME_DIR", unusable);
        EXPECT_EQ(SingleInstance::LockPath("Trevalume"), own + "/Trevalume.lock") << shown;
        auto held = SingleInstance::TryAcquire("Trevalume");
        ASSERT_NE(held, nullptr) << shown;
        EXPECT_TRUE(held->IsLocked()) << shown;
        struct stat info {};
        // lstat, so a link in place of the folder would not pass as a directory.
        ASSERT_EQ(lstat(own.c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 07777, 0700u) << shown;
    }
}

TEST(SingleInstance, AFolderWithoutRoomForTheLockDoesNotKeepTheProgramFromStarting) {
    testfiles::ScratchDir dir;
    // The folder does not exist, so no lock can be made. An unlocked object still comes back each
    // time, and the program is not blocked.
    auto first = SingleInstance::TryAcquire("Kestrova", dir.File("absent"));
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->IsLocked());
    auto second = SingleInstance::TryAcquire("Kestrova", dir.File("absent"));
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->IsLocked());
}

// What another user (or a mistake) may have left where the lock goes, in the
// user's folder of the temporary folder.
struct UntrustedCase {
    const char* Name;
    // Makes it, given the lock's folder and file.
    std::function<void(const std::string& folder, const std::string& file)> Make;
    // The problem TryAcquire must report for this case.
    platform::LockProblem Problem;
    bool InFolder; // the folder is named, else the file
    // The phrase that ProblemText puts after the quoted path.
    const char* Said;
    bool NeedsOtherUser = false;
    bool Held = false; // the file is held when the program starts
};

// gtest prints the parameter with this, not as raw bytes.
void PrintTo(const UntrustedCase& c, std::ostream* os) {
    *os << c.Name;
}

// mkdir's mode is masked by the umask, so chmod sets the exact mode afterwards. This matters for
// 0777.
void MakeFolder(const std::string& folder, mode_t mode) {
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(chmod(folder.c_str(), mode), 0);
}

void MakeFile(const std::string& file, mode_t mode) {
    testfiles::WriteBytes(file, "");
    ASSERT_EQ(chmod(file.c_str(), mode), 0);
}

// lchown changes a symbolic link itself, not its target.
void GiveToOtherUser(const std::string& path) {
    ASSERT_EQ(lchown(path.c_str(), OtherUser, OtherUser), 0);
}

class UntrustedLock : public ::testing::TestWithParam<UntrustedCase> {};

TEST_P(UntrustedLock, IsRefusedAndSaidWithoutTouchingIt) {
    const UntrustedCase& c = GetParam();
    if (c.NeedsOtherUser && getuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    testfiles::ScratchDir dir;
    testfiles::ScopedEnv temporary("TMPDIR", dir.Path);
    // With no runtime folder, the lock falls back to the TMPDIR folder computed next.
    testfiles::ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
    const std::string folder = dir.File("Kestrova-" + std::to_string(getuid()));
    const std::string file = folder + "/Kestrova.lock";
    ASSERT_EQ(SingleInstance::LockPath("Kestrova"), file);
    c.Make(folder, file);
    // Standing in for another copy, the test takes an exclusive flock through a read-only
    // descriptor, which flock allows.
    const int holder = c.Held ? open(file.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    if (c.Held) {
        ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
    }
    const std::string named = c.InFolder ? folder : file;
    struct stat before {};
    // A snapshot of the named path, to show the refusal changes neither its mode, owner nor size.
    ASSERT_EQ(lstat(named.c_str(), &before), 0);

    // Two starts, so a refusal cannot leave anything behind that lets the second start through.
    for (int start = 0; start < 2; ++start) {
        auto lock = SingleInstance::TryAcquire("Kestrova");
        ASSERT_NE(lock, nullptr) << "refused, never taken for a running copy";
        EXPECT_FALSE(lock->IsLocked());
        EXPECT_EQ(lock->Problem(), c.Problem);
        EXPECT_EQ(lock->ProblemPath(), named);
        // The two sentences are joined by "\r". The path appears twice in quotes «  ».
        EXPECT_EQ(lock->ProblemText(),
                  "Le verrou qui empêche de lancer le programme deux fois n'est pas sûr : « " +
                      named + " » " + c.Said + ".\rLe programme ne démarre pas. Supprimez « " +
                      named + " » ou demandez-le à l'administrateur de l'ordinateur.");
    }
    struct stat after {};
    ASSERT_EQ(lstat(named.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_size, before.st_size);
    // Both test links resolve to "cible" in the scratch folder. Following one to create the lock
    // would make that file exist.
    EXPECT_NE(access(dir.File("cible").c_str(), F_OK), 0) << "a link is never followed";
    if (holder >= 0)
        close(holder);
}

// The fields come in order: Name, Make, Problem, InFolder, Said, NeedsOtherUser, Held.
const UntrustedCase UntrustedCases[] = {
    {"FolderOfAnotherUser",
     [](const std::string& folder, const std::string&) {
         MakeFolder(folder, 0700);
         GiveToOtherUser(folder);
     },
     platform::LockProblem::OtherOwner, true, "appartient à un autre utilisateur", true},
    {"FolderOthersMayWrite",
     [](const std::string& folder, const std::string&) { MakeFolder(folder, 0777); },
     platform::LockProblem::OthersMayWrite, true, "peut être modifié par d'autres utilisateurs"},
    {"FolderIsALink",
     [](const std::string& folder, const std::string&) {
         ASSERT_EQ(symlink("cible", folder.c_str()), 0);
     },
     platform::LockProblem::Link, true, "est un lien symbolique"},
    {"FolderIsAFile", [](const std::string& folder, const std::string&) { MakeFile(folder, 0600); },
     platform::LockProblem::NotOrdinary, true, "n'est pas du type attendu"},
    // Made first by another user and held by them: the program would end at
    // once, silently.
    {"FileOfAnotherUserHeld",
     [](const std::string& folder, const std::string& file) {
         MakeFolder(folder, 0700);
         // Even though the file is 0666, another user's file must be reported as OtherOwner, not
         // OthersMayWrite.
         MakeFile(file, 0666);
         GiveToOtherUser(file);
     },
     platform::LockProblem::OtherOwner, false, "appartient à un autre utilisateur", true, true},
    // Made first by another user, readable only: the program would run
    // unlocked, and a second copy too.
    {"FileOfAnotherUserReadOnly",
     [](const std::string& folder, const std::string& file) {
         MakeFolder(folder, 0700);
         MakeFile(file, 0644);
         GiveToOtherUser(file);
     },
     platform::LockProblem::OtherOwner, false, "appartient à un autre utilisateur", true},
    {"FileOthersMayWrite",
     [](const std::string& folder, const std::string& file) {
         MakeFolder(folder, 0700);
         MakeFile(file, 0666);
     },
     platform::LockProblem::OthersMayWrite, false, "peut être modifié par d'autres utilisateurs"},
    {"FileIsALink",
     [](const std::string& folder, const std::string& file) {
         MakeFolder(folder, 0700);
         ASSERT_EQ(symlink("../cible", file.c_str()), 0);
     },
     platform::LockProblem::Link, false, "est un lien symbolique"},
    {"FileIsAFolder",
     [](const std::string& folder, const std::string& file) {
         MakeFolder(folder, 0700);
         MakeFolder(file, 0700);
     },
     platform::LockProblem::NotOrdinary, false, "n'est pas du type attendu"},
};

INSTANTIATE_TEST_SUITE_P(Found, UntrustedLock, ::testing::ValuesIn(UntrustedCases),
                         [](const ::testing::TestParamInfo<UntrustedCase>& info) {
                             // The case's Name becomes the test's name suffix, e.g.
                             // "Found/UntrustedLock.IsRefusedAndSaidWithoutTouchingIt/FolderIsALink".
                             return std::string(info.param.Name);
                         });

// The user's own folder and lock file left by an earlier run are used.
TEST(SingleInstance, TheUsersOwnFolderAndFileFromAnEarlierRunAreUsed) {
    testfiles::ScratchDir dir;
    testfiles::ScopedEnv temporary("TMPDIR", dir.Path);
    testfiles::ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
    const std::string folder = dir.File("Kestrova-" + std::to_string(getuid()));
    // A 0700 folder and a 0600 file of the user are the modes the lock accepts as its own.
    MakeFolder(folder, 0700);
    MakeFile(folder + "/Kestrova.lock", 0600);
    auto lock = SingleInstance::TryAcquire("Kestrova");
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(lock->IsLocked());
    EXPECT_EQ(lock->Problem(), platform::LockProblem::None);
    EXPECT_EQ(lock->ProblemText(), "");
    // `lock` still holds, so a further attempt gets nullptr.
    EXPECT_EQ(SingleInstance::TryAcquire("Kestrova"), nullptr);
}

} // namespace
