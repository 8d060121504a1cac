/*
 * Covers the desktop service seam and its real implementation. RecordingDesktop becomes the
 * current service while it lives, records each call with the virtual time, and on destruction puts
 * back the service that was current before it. ShowHelp, FindDataFile and the path helpers are
 * checked against scratch folders. SystemDesktop is checked by putting fake xset and xdg-open
 * scripts first on PATH; the scripts write their command line into a named pipe, which NextCall
 * reads back.
 */
#include "core/Desktop.h"

#include "FileSizeLimit.h"
#include "ScriptedDialogsFixture.h"
#include "TestFiles.h"
#include "core/Clock.h"

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::RecordingDesktop;
using Kind = platform::RecordingDesktop::Call::Kind;

namespace {

TEST(Desktop, RecordingFakeSeesEveryCallAndPutsBackThePreviousService) {
    platform::VirtualClock clock;
    platform::ScopedClock useClock(clock);
    platform::DesktopService* before = &platform::Desktop();
    testfiles::ScratchDir folder;
    testfiles::WriteBytes(folder.File("helvo1.html"), "<html></html>");
    {
        RecordingDesktop desktop;
        EXPECT_EQ(&platform::Desktop(), &desktop);
        // Advancing the clock to 1500 µs before the first call lets its recorded TimeUs be checked
        // against a known value.
        clock.AdvanceUs(1500);
        platform::DisableScreenSaver();
        // OpenHelpFile looks for helvo1.html in the folder of the program path it is given.
        EXPECT_EQ(platform::OpenHelpFile(folder.File("Kestrova")), platform::HelpOutcome::Opened);
        // From here on the fake reports that the viewer failed to start; the help call is still
        // recorded, hence two OpenDocument calls.
        desktop.StartResult = false;
        EXPECT_FALSE(platform::OpenWebPage("https://example.org/"));
        EXPECT_EQ(platform::OpenHelpFile(folder.File("Trevalume1")),
                  platform::HelpOutcome::NoViewer);

        ASSERT_EQ(desktop.Calls().size(), 4u);
        EXPECT_EQ(desktop.Calls()[0].What, Kind::ScreenSaverOff);
        EXPECT_EQ(desktop.Calls()[0].TimeUs, 1500);
        EXPECT_EQ(desktop.Calls()[1].What, Kind::OpenDocument);
        EXPECT_EQ(desktop.Calls()[1].Target, folder.File("helvo1.html"));
        EXPECT_EQ(desktop.Calls()[2].What, Kind::OpenWebPage);
        EXPECT_EQ(desktop.Calls()[2].Target, "https://example.org/");
        EXPECT_EQ(desktop.Calls()[3].Target, folder.File("helvo1.html"));
        EXPECT_EQ(desktop.Count(Kind::OpenDocument), 2);

        {
            // A nested fake takes over, and on destruction it restores the outer fake, not the
            // system service.
            RecordingDesktop inner;
            platform::DisableScreenSaver();
            EXPECT_EQ(inner.Count(Kind::ScreenSaverOff), 1);
        }
        EXPECT_EQ(&platform::Desktop(), &desktop);
        EXPECT_EQ(desktop.Count(Kind::ScreenSaverOff), 1);
    }
    EXPECT_EQ(&platform::Desktop(), before);
    // With no fake left, the service is a SystemDesktop again.
    EXPECT_NE(dynamic_cast<platform::SystemDesktop*>(&platform::Desktop()), nullptr);
}

// "Aide": the help beside the program, or a French box that says why not.
TEST(Desktop, HelpIsOpenedOrTheUserIsToldWhyNot) {
    testfiles::ScratchDir withHelp;
    testfiles::WriteBytes(withHelp.File("helvo1.html"), "<html></html>");
    testfiles::ScratchDir withoutHelp;
    struct Case {
        const char* What;
        std::string Program;
        bool ViewerStarts;
        int Opened;          // OpenDocument calls
        const char* Message; // nullptr: no box
    };
    // "no viewer" still makes one OpenDocument call; "no file" makes none, because the file is
    // missing before any viewer is tried.
    const Case cases[] = {
        {"opened", withHelp.File("Kestrova"), true, 1, nullptr},
        {"no viewer", withHelp.File("Kestrova"), false, 1,
         "Aucun programme n'a pu afficher le fichier d'aide :\r\n"},
        {"no file", withoutHelp.File("Trevalume1"), true, 0,
         "Le fichier d'aide est introuvable :\r\n"},
    };
    for (const Case& c : cases) {
        ScriptedDialogsGuard guard;
        RecordingDesktop desktop;
        desktop.StartResult = c.ViewerStarts;
        // A box is only expected when a message is set, so only then is an answer scripted for it.
        if (c.Message)
            guard.Dialogs.Answer(platform::ModalResult::Ok);
        // ShowHelp returns true only when no box had to be shown.
        EXPECT_EQ(platform::ShowHelp(c.Program), c.Message == nullptr) << c.What;
        EXPECT_EQ(desktop.Count(Kind::OpenDocument), c.Opened) << c.What;
        const auto boxes = guard.Dialogs.Messages();
        ASSERT_EQ(boxes.size(), c.Message ? 1u : 0u) << c.What;
        if (c.Message) {
            // rfind(prefix, 0) == 0 means the box text starts with the expected message, which
            // ends in "\r\n".
            EXPECT_EQ(boxes[0].Text.rfind(c.Message, 0), 0u) << boxes[0].Text;
            EXPECT_NE(boxes[0].Text.find(platform::DirectoryOf(c.Program) + "helvo1.html"),
                      std::string::npos)
                << "the path the help was looked for at";
            EXPECT_EQ(boxes[0].Caption, "Aide");
            EXPECT_EQ(boxes[0].Type, platform::MsgType::Warning);
        }
    }
}

TEST(Desktop, ProgramPathPieces) {
    // DirectoryOf keeps the trailing slash, and a bare name gives an empty string.
    EXPECT_EQ(platform::DirectoryOf("/opt/k/Kestrova"), "/opt/k/");
    EXPECT_EQ(platform::DirectoryOf("Kestrova"), "");
    EXPECT_EQ(platform::DirectoryOf("/Kestrova"), "/");
    const std::string self = platform::ProgramFilePath();
    ASSERT_FALSE(self.empty());
    EXPECT_EQ(self.front(), '/');
    // ProgramFilePath must be absolute and name an executable file.
    EXPECT_EQ(access(self.c_str(), X_OK), 0);
}

// Runs in a scratch folder and puts the working directory back afterwards.
class DataFiles : public ::testing::Test {
protected:
    // Relative names passed to FindDataFile then resolve against work, while the program sits in
    // bin.
    void SetUp() override {
        ASSERT_NE(getcwd(OldDir, sizeof OldDir), nullptr);
        ASSERT_EQ(mkdir(Dir.File("work").c_str(), 0700), 0);
        ASSERT_EQ(mkdir(Dir.File("bin").c_str(), 0700), 0);
        ASSERT_EQ(chdir(Dir.File("work").c_str()), 0);
    }
    // TearDown runs before Dir is destroyed, so the scratch folder is left before it is removed.
    void TearDown() override { ASSERT_EQ(chdir(OldDir), 0); }

    testfiles::ScratchDir Dir;
    // 4096 bytes; a longer current path makes getcwd fail and SetUp stop.
    char OldDir[4096] = {};
};

TEST_F(DataFiles, CurrentDirectoryFirstThenBesideTheProgram) {
    const std::string program = Dir.File("bin/Trevalume1");
    testfiles::WriteBytes(Dir.File("work/ecran1.bmp"), "here");
    testfiles::WriteBytes(Dir.File("bin/ecran1.bmp"), "beside");
    testfiles::WriteBytes(Dir.File("bin/bt01v.jpg"), "beside");
    ASSERT_EQ(mkdir(Dir.File("work/dossier.jpg").c_str(), 0700), 0);

    struct Case {
        std::string Name;
        std::string Expected;
    };
    const Case cases[] = {
        {"ecran1.bmp", Dir.File("work/ecran1.bmp")}, // in both: the current directory wins
        {"bt01v.jpg", Dir.File("bin/bt01v.jpg")},    // beside the program only
        {"absent.jpg", ""},
        {"dossier.jpg", ""}, // a folder is not a data file
        {Dir.File("bin/ecran1.bmp"), Dir.File("bin/ecran1.bmp")},
        {Dir.File("bin/absent.bmp"), ""},
        {"", ""},
    };
    // The current directory is searched before the program's folder; folders and empty names give
    // "", and an absolute name is taken as it stands.
    for (const Case& c : cases)
        EXPECT_EQ(platform::FindDataFile(c.Name, program), c.Expected) << c.Name;
}

// Fake desktop programs on PATH that tell a pipe how they were started.
class SystemPrograms : public ::testing::Test {
protected:
    void SetUp() override {
        // Both fake scripts echo their own name and arguments into this pipe.
        ASSERT_EQ(mkfifo(Dir.File("calls").c_str(), 0600), 0);
        // Read-write, so that the pipe neither blocks here nor reports a hang-up.
        Calls = open(Dir.File("calls").c_str(), O_RDWR | O_NONBLOCK);
        ASSERT_GE(Calls, 0);
        for (const char* name : {"xset", "xdg-open"}) {
            const std::string path = Dir.File(name);
            // For example, xset writes "xset s off -dpms" followed by a newline.
            testfiles::WriteBytes(path, std::string("#!/bin/sh\necho \"") + name + " $*\" > '" +
                                            Dir.File("calls") + "'\n");
            ASSERT_EQ(chmod(path.c_str(), 0700), 0);
        }
    }
    void TearDown() override { close(Calls); }

    // The next line a fake program wrote, waiting for it at most 10 s.
    std::string NextCall() {
        // Collects bytes until a newline. Each wait is a poll of at most 10 s, and a timeout
        // returns "(nothing)". Because the pipe is opened read-write and non-blocking, an empty
        // pipe makes read fail rather than signal end of file, which sends the loop back to poll.
        // The newline is removed before returning.
        std::string line;
        while (line.empty() || line.back() != '\n') {
            pollfd ready{Calls, POLLIN, 0};
            if (poll(&ready, 1, 10000) <= 0)
                return "(nothing)";
            char c;
            while (read(Calls, &c, 1) == 1) {
                line += c;
                if (c == '\n')
                    break;
            }
        }
        line.pop_back();
        return line;
    }

    testfiles::ScratchDir Dir;
    int Calls = -1;
};

TEST_F(SystemPrograms, ScreenSaverAndViewersGoThroughTheDesktopPrograms) {
    // Dir comes first on PATH, so the fake scripts are found before any real desktop programs.
    testfiles::ScopedEnv path("PATH", Dir.Path + ":/usr/bin:/bin");
    testfiles::ScopedEnv display("DISPLAY", std::string(":42"));
    platform::SystemDesktop desktop;

    desktop.DisableScreenSaver();
    EXPECT_EQ(NextCall(), "xset s off -dpms");
    EXPECT_TRUE(desktop.OpenDocument("/opt/kestrova/helvo1.html"));
    EXPECT_EQ(NextCall(), "xdg-open /opt/kestrova/helvo1.html");
    EXPECT_TRUE(desktop.OpenWebPage("https://example.org/kestrova"));
    EXPECT_EQ(NextCall(), "xdg-open https://example.org/kestrova");
}

TEST_F(SystemPrograms, MissingProgramsOrDisplayFailQuietly) {
    testfiles::ScratchDir empty;
    {
        // With nothing on PATH, DisableScreenSaver silently does nothing and both opens return
        // false.
        testfiles::ScopedEnv path("PATH", empty.Path);
        testfiles::ScopedEnv display("DISPLAY", std::string(":42"));
        platform::SystemDesktop desktop;
        desktop.DisableScreenSaver(); // no xset: nothing happens
        EXPECT_FALSE(desktop.OpenDocument("/opt/kestrova/helvo1.html"));
        EXPECT_FALSE(desktop.OpenWebPage("https://example.org/"));
    }
    // Without a display xset is not started; the viewer that follows is the
    // first program to write.
    testfiles::ScopedEnv path("PATH", Dir.Path + ":/usr/bin:/bin");
    testfiles::ScopedEnv display("DISPLAY", std::nullopt);
    platform::SystemDesktop desktop;
    desktop.DisableScreenSaver();
    // This is the first line in the pipe, which proves that xset did not run without DISPLAY.
    EXPECT_TRUE(desktop.OpenDocument("/tmp/x.html"));
    EXPECT_EQ(NextCall(), "xdg-open /tmp/x.html");
}

// The desktop's opener that finds no viewer (or browser) for the type fails
// at once; one whose viewer runs on (the opener waits for it) counts as
// started.
TEST_F(SystemPrograms, AnOpenerThatFailsMeansNoViewer) {
    // An opener that exits non-zero means no viewer; exiting 0, or still running after sleep 3,
    // counts as started.
    testfiles::ScopedEnv path("PATH", Dir.Path + ":/usr/bin:/bin");
    platform::SystemDesktop desktop;
    const struct {
        const char* Script;
        bool Started;
    } cases[] = {
        {"#!/bin/sh\nexit 3\n", false},
        {"#!/bin/sh\nexit 0\n", true},
        {"#!/bin/sh\nsleep 3\n", true},
    };
    for (const auto& c : cases) {
        // The fake opener's script is replaced for each case, within the same SystemDesktop.
        testfiles::WriteBytes(Dir.File("xdg-open"), c.Script);
        EXPECT_EQ(desktop.OpenDocument("/tmp/x.html"), c.Started) << c.Script;
        EXPECT_EQ(desktop.OpenWebPage("https://example.org/"), c.Started) << c.Script;
    }
}

// The programs ignore SIGXFSZ; a viewer they start does not inherit that.
TEST_F(SystemPrograms, AViewerStartsWithTheFileSizeSignalAtItsDefault) {
    testfiles::ScopedEnv path("PATH", Dir.Path + ":/usr/bin:/bin");
    // The fake opener writes the SigIgn hex mask from its own /proc/self/status, which is the set
    // of signals it ignores.
    testfiles::WriteBytes(
        Dir.File("xdg-open"),
        "#!/bin/sh\necho \"$(awk '/^SigIgn:/ {print $2}' /proc/self/status)\" > '" +
            Dir.File("calls") + "'\n");
    // IgnoredFileSizeSignal is held for the test, so the process that starts the viewer ignores
    // SIGXFSZ at that moment.
    const IgnoredFileSizeSignal ignored;
    platform::SystemDesktop desktop;
    EXPECT_TRUE(desktop.OpenDocument("/opt/kestrova/helvo1.html"));
    const std::string ignoredMask = NextCall();
    ASSERT_NE(ignoredMask, "(nothing)");
    const unsigned long long mask = std::stoull(ignoredMask, nullptr, 16);
    // Signal n is bit n - 1 of the mask; on Linux x86, SIGXFSZ is 25, so bit 24 (0x1000000) must
    // be clear in the viewer.
    EXPECT_EQ(mask & (1ull << (SIGXFSZ - 1)), 0u) << ignoredMask;
}

} // namespace
