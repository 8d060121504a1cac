// A limit on the size of the files this process writes, for the life of the
// object (RLIMIT_FSIZE): a write past it fails as on a full disk, with EFBIG,
// when the process ignores SIGXFSZ, and ends the process when it does not.
// The signal's handling is not touched here: the test chooses it.
#pragma once

#include <csignal>
#include <sys/resource.h>

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &Saved);
        rlimit limited = Saved;
        limited.rlim_cur = bytes;
        Applied = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &Saved); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool Applied = false;

private:
    rlimit Saved{};
};

// SIGXFSZ ignored for the life of the object, as the programs ignore it.
class IgnoredFileSizeSignal {
public:
    IgnoredFileSizeSignal() : Previous(std::signal(SIGXFSZ, SIG_IGN)) {}
    ~IgnoredFileSizeSignal() { std::signal(SIGXFSZ, Previous); }
    IgnoredFileSizeSignal(const IgnoredFileSizeSignal&) = delete;
    IgnoredFileSizeSignal& operator=(const IgnoredFileSizeSignal&) = delete;

private:
    void (*Previous)(int);
};
