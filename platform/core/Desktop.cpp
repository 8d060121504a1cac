/*
 * Launches outside programs for the desktop: it turns off the X screen saver, opens documents and
 * web pages through xdg-open, and finds the help file and data files next to the program. Each
 * call goes through the DesktopService that Desktop() returns. That is the one set by SetDesktop
 * or by a live RecordingDesktop, or else a static SystemDesktop. SystemDesktop starts every
 * program detached through a double fork. RecordingDesktop installs itself when built, logs each
 * call with the clock's time and returns StartResult without starting anything. ShowHelp and
 * ShowWebPage add French warning boxes to the plain open calls.
 */
#include "Desktop.h"

#include "Clock.h"
#include "Dialogs.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace platform {

namespace {

// Null selects the SystemDesktop; written by SetDesktop and by RecordingDesktop's constructor and
// destructor.
DesktopService* Installed = nullptr;

bool IsFile(const std::string& path) {
    struct stat info {};
    // An empty path is rejected before stat; anything stat finds that is not a directory counts.
    return !path.empty() && stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// The full path of program found in PATH, empty when there is none.
std::string FindExecutable(const std::string& program) {
    // A name with a slash is a path and is not searched; only its execute permission is checked.
    if (program.find('/') != std::string::npos)
        return access(program.c_str(), X_OK) == 0 ? program : std::string();
    const char* pathVariable = std::getenv("PATH");
    std::string path = pathVariable ? pathVariable : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // The test is <= so the last entry is examined too: with PATH "/bin:" the candidates are
    // "/bin/..." and then "./...".
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        if (end == std::string::npos)
            end = path.size();
        std::string candidate;
        // An empty entry (leading, trailing or doubled colon) stands for the current directory.
        if (end == start)
            candidate = ".";
        else
            candidate.assign(path, start, end - start);
        candidate.push_back('/');
        candidate.append(program);
        if (IsFile(candidate) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

// Starts arguments[0] (looked up in PATH) detached from this process: a
// grandchild that init adopts, so no zombie stays behind and nothing waits for
// it. Its standard input and output go to /dev/null, its error output too when
// quiet. With checkMs > 0 the program is given that long to fail: false when
// it ends with a failure status within it (xdg-open finding no viewer), true
// when it succeeded or still runs. Everything the children do between fork
// and exec is async-signal-safe.
bool StartDetached(const std::vector<std::string>& arguments, bool quiet, int checkMs = 0) {
    if (arguments.empty())
        return false;
    const std::string program = FindExecutable(arguments[0]);
    if (program.empty())
        return false;
    // The pointers refer to the strings in arguments, which live until this call returns; argv is
    // built before forking so the children only call async-signal-safe functions.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // Opened before forking; O_CLOEXEC keeps this descriptor out of the started program, while the
    // dup2 copies on 0, 1 and 2 stay open across exec.
    const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (devNull < 0)
        return false;

    const pid_t child = fork();
    if (child < 0) {
        close(devNull);
        return false;
    }
    if (child == 0) {
        const pid_t started = fork();
        if (started == 0) {
            // A new session detaches the program from this process's terminal and process group.
            setsid();
            // The programs ignore SIGXFSZ (see SafeSave.h), and an ignored
            // signal stays ignored across exec: the viewer gets its default.
            signal(SIGXFSZ, SIG_DFL);
            dup2(devNull, STDIN_FILENO);
            dup2(devNull, STDOUT_FILENO);
            if (quiet)
                dup2(devNull, STDERR_FILENO);
            execv(program.c_str(), argv.data());
            // Reached only when exec fails; the status 127 is counted as a failure by the waiting
            // child.
            _exit(127);
        }
        // The second fork failed: the intermediate child exits with 1, and the call returns false.
        if (started < 0)
            _exit(1);
        constexpr int StepMs = 10;
        // Polls every 10 ms, so a checkMs of 1000 gives up to 100 polls; with checkMs 0 the loop
        // is skipped and the start counts as a success at once.
        for (int waited = 0; waited < checkMs; waited += StepMs) {
            int status = 0;
            if (waitpid(started, &status, WNOHANG) == started)
                _exit(WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1);
            const timespec step{0, StepMs * 1'000'000L};
            nanosleep(&step, nullptr);
        }
        // Still running after the check: success; once this child exits, the grandchild is adopted
        // and no one waits for it.
        _exit(0);
    }
    close(devNull);
    int status = 0;
    // Only the intermediate child is waited for, and the wait is retried when a signal interrupts
    // it, so the caller blocks for about checkMs at most.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

void SystemDesktop::DisableScreenSaver() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return; // not an X11 session: nothing to switch
    // The outcome is not used; quiet sends xset's error output to /dev/null.
    StartDetached({"xset", "s", "off", "-dpms"}, true);
}

// xdg-open without a viewer or browser for the type fails within a moment.
constexpr int ViewerCheckMs = 1000;

bool SystemDesktop::OpenDocument(const std::string& path) {
    return StartDetached({"xdg-open", path}, false, ViewerCheckMs);
}

bool SystemDesktop::OpenWebPage(const std::string& url) {
    return StartDetached({"xdg-open", url}, false, ViewerCheckMs);
}

DesktopService& Desktop() {
    static SystemDesktop system;
    // The static SystemDesktop is built on the first call.
    return Installed ? *Installed : system;
}

void SetDesktop(DesktopService* service) {
    Installed = service;
}

// The previous service is kept so that nested recorders unwind in order.
RecordingDesktop::RecordingDesktop() : Previous(Installed) {
    Installed = this;
}

RecordingDesktop::~RecordingDesktop() {
    // Restores only if still installed; a service set later by SetDesktop stays.
    if (Installed == this)
        Installed = Previous;
}

void RecordingDesktop::DisableScreenSaver() {
    History.push_back({Call::Kind::ScreenSaverOff, {}, CurrentClock().NowUs()});
}

bool RecordingDesktop::OpenDocument(const std::string& path) {
    History.push_back({Call::Kind::OpenDocument, path, CurrentClock().NowUs()});
    // StartResult lets a test choose what the open call reports.
    return StartResult;
}

bool RecordingDesktop::OpenWebPage(const std::string& url) {
    History.push_back({Call::Kind::OpenWebPage, url, CurrentClock().NowUs()});
    return StartResult;
}

int RecordingDesktop::Count(Call::Kind kind) const {
    int count = 0;
    for (const Call& call : History)
        if (call.What == kind)
            ++count;
    return count;
}

void DisableScreenSaver() {
    Desktop().DisableScreenSaver();
}

namespace {

std::string HelpFilePath(const std::string& programPath) {
    // An empty programPath stands for the running program's own path.
    const std::string program = programPath.empty() ? ProgramFilePath() : programPath;
    // DirectoryOf keeps the trailing slash, so the name can be appended directly.
    return DirectoryOf(program) + HelpFileName;
}

HelpOutcome OpenHelpAt(const std::string& path) {
    if (!IsFile(path))
        return HelpOutcome::Missing;
    return Desktop().OpenDocument(path) ? HelpOutcome::Opened : HelpOutcome::NoViewer;
}

} // namespace

HelpOutcome OpenHelpFile(const std::string& programPath) {
    return OpenHelpAt(HelpFilePath(programPath));
}

bool ShowHelp(const std::string& programPath) {
    const std::string path = HelpFilePath(programPath);
    switch (OpenHelpAt(path)) {
    case HelpOutcome::Opened:
        return true;
    case HelpOutcome::Missing:
        MessageDlg("Le fichier d'aide est introuvable :\r\n" + path +
                       "\r\nIl doit se trouver dans le dossier du programme.",
                   MsgType::Warning, MbOk, "Aide");
        break;
    case HelpOutcome::NoViewer:
        MessageDlg("Aucun programme n'a pu afficher le fichier d'aide :\r\n" + path +
                       "\r\nOuvrez-le avec un navigateur web.",
                   MsgType::Warning, MbOk, "Aide");
        break;
    }
    return false;
}

bool OpenWebPage(const std::string& url) {
    return Desktop().OpenWebPage(url);
}

bool ShowWebPage(const std::string& url) {
    if (OpenWebPage(url))
        return true;
    MessageDlg("Aucun navigateur web n'a pu afficher la page :\r\n" + url +
                   "\r\nRecopiez cette adresse dans un navigateur web.",
               MsgType::Warning, MbOk, "A propos");
    return false;
}

std::string ProgramFilePath() {
    char buffer[PATH_MAX + 1];
    // readlink writes no terminator, so the string is built from the returned length; a failure
    // gives an empty path.
    const ssize_t length = readlink("/proc/self/exe", buffer, PATH_MAX);
    if (length <= 0)
        return {};
    return std::string(buffer, static_cast<size_t>(length));
}

std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    // "/opt/app/prog" gives "/opt/app/"; a path without a slash gives "".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FindDataFile(const std::string& name, const std::string& programPath) {
    if (name.empty())
        return {};
    // An absolute name is checked as it stands and never looked for elsewhere.
    if (name.front() == '/')
        return IsFile(name) ? name : std::string();
    if (IsFile(name)) {
        char cwd[PATH_MAX + 1];
        // A relative name found from the current directory is made absolute; if getcwd fails, the
        // relative name is returned.
        if (getcwd(cwd, sizeof cwd))
            return std::string(cwd) + "/" + name;
        return name;
    }
    // Otherwise the name is looked for beside the program, using programPath's folder or, failing
    // that, the running program's.
    std::string folder = DirectoryOf(programPath);
    if (folder.empty())
        folder = DirectoryOf(ProgramFilePath());
    if (folder.empty())
        return {};
    const std::string beside = folder + name;
    return IsFile(beside) ? beside : std::string();
}

} // namespace platform
