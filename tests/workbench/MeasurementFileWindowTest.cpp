// "Enregistrer", "Lire" and the file named on the command line, as the
// window does them.
#include "WorkbenchFixture.h"

#include "FileSizeLimit.h"
#include "model/MeasurementFile.h"

#include <QToolButton>
#include <algorithm>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace kvel1;

namespace wbtest {
namespace {

using platform::ModalResult;

// Text of the question asked before the record is cleared, carriage return included; the tests
// pass it with each Yes or No answer they give to that question.
constexpr const char* SaveQuestion = "Voulez-vous enregistrer les mesures\ravant de les effacer";
constexpr const char* ReplaceQuestion = "Voulez-vous remplacer les mesures affichées";

// A record of `series` series with points, as a measurement leaves it.
workbench::MeasurementSet SampleRecord(int series) {
    // Starts from PresetMeasurementSet, so every field not set below keeps the value that function
    // gives it.
    workbench::MeasurementSet record;
    workbench::PresetMeasurementSet(record);
    record.SeriesCount = static_cast<uint8_t>(series);
    record.ShownSeries = static_cast<uint8_t>(series);
    record.DeltaTIndex = 3;
    for (int s = 0; s < series; ++s) {
        // Each series gets 95 points at times 0, 5, …, 470 and values 0.1·(k+s); for example,
        // series 1, point 2 holds 0.3.
        record.PointCount[s] = 95;
        workbench::SetShortString(record.SeriesUnit[s][0], "V");
        workbench::SetShortString(record.SeriesLabel[s][0], "Tension");
        for (int k = 0; k < 95; ++k) {
            record.PointTime[s][k] = 5.0f * static_cast<float>(k);
            record.PointValue[s][0][k] = 0.1f * static_cast<float>(k + s);
        }
    }
    // One value far outside the ramp, in the second channel of series 0, so the byte comparisons
    // also cover a large float.
    record.PointValue[0][1][7] = 3.0e12f;
    record.Reserved = 0x5A; // carries nothing, but a file keeps it
    return record;
}

class FileWindowTest : public WorkbenchTest {
protected:
    // The base SetUp runs first. Every test in this fixture then starts with the window running on
    // the two simulated sensors.
    void SetUp() override {
        WorkbenchTest::SetUp();
        StartWithSensors(&sim::FixtureA, &sim::FixtureB);
    }

    // A file holding `record`.
    std::filesystem::path WriteRecord(const std::string& name,
                                      const workbench::MeasurementSet& record) {
        // Writes the raw bytes of the struct, sizeof record of them, which is the byte image the
        // window itself saves and reads.
        const auto path = InFolder(name);
        WriteBytes(path, &record, sizeof record);
        return path;
    }
};

TEST_F(FileWindowTest, SaveThenLoadRoundTrip) {
    MeasurementRecord = SampleRecord(2);
    // Byte image of the record before any action. It is compared with the saved file, and with the
    // record again after it is read back.
    const std::vector<char> before = RecordBytes();
    const auto path = InFolder("serie.mrs");
    // Two answers for one call: Yes to the save question, then the path returned by the save
    // dialog.
    Guard.Dialogs.Answer(ModalResult::Yes, SaveQuestion).AnswerSave(path.string());
    // ActionRAZExecute returns true only when the record was cleared; the tests below show it
    // returns false when the save does not happen.
    EXPECT_TRUE(Form1->ActionRAZExecute());

    EXPECT_EQ(FileBytes(path), before);
    // The first record is the Yes/No question and the second is the save dialog, hence index 1.
    ASSERT_EQ(Guard.Dialogs.Records().size(), 2u);
    const platform::FileDialogRequest& save = Guard.Dialogs.Records()[1].File;
    EXPECT_EQ(save.Title, "Enregistrement des mesures");
    EXPECT_EQ(save.FileName, ""); // no name proposed, the filter shows the files
    EXPECT_EQ(save.DefaultExt, "mrs");
    EXPECT_EQ(Messages()[0].Caption, "Confirmation");
    EXPECT_EQ(Messages()[0].Buttons, platform::MbYes | platform::MbNo);
    // Cleared and back to live values.
    EXPECT_EQ(MeasurementRecord.SeriesCount, 0);
    EXPECT_EQ(MeasurementRecord.ShownSeries, 0);
    EXPECT_EQ(Form1->LiveMode, 1);
    EXPECT_EQ(Form1->SelectedSeries, 1);
    EXPECT_EQ(Form1->MeasuredSeries, 0);
    EXPECT_TRUE(Form1->Timer->Enabled());
    EXPECT_TRUE(Form1->RGVoie->Visible());
    EXPECT_FALSE(Form1->GroupBoxTrace->Visible());

    // "Lire": no question while no series is shown.
    Guard.Dialogs.AnswerOpen(path.string());
    Form1->ActionLireExecute();
    EXPECT_EQ(RecordBytes(), before);
    EXPECT_EQ(Form1->LiveMode, 0);
    // After loading, SelectedSeries and MeasuredSeries both follow the two series in the file.
    EXPECT_EQ(Form1->SelectedSeries, 2);
    EXPECT_EQ(Form1->MeasuredSeries, 2);
    EXPECT_EQ(Form1->Label12->Caption(), "serie.mrs");
    EXPECT_FALSE(Form1->Timer->Enabled());
    // With two loaded series, the channel choice offers these five entries, and the first is
    // selected.
    EXPECT_EQ(Form1->RGVoie->Items.Items(),
              (std::vector<std::string>{"Y1", "Y2", "YY", "XY", "man."}));
    EXPECT_EQ(Form1->RGVoie->ItemIndex(), 0);
    EXPECT_TRUE(Form1->GroupBoxTrace->Visible());
    EXPECT_TRUE(Form1->PanelBTS->Visible());
    EXPECT_FALSE(Form1->PanelAfficheurs->Visible());
    EXPECT_FALSE(Form1->ActionNouvelleMesure->Enabled());
    EXPECT_FALSE(Form1->ActionAfficheurs->Enabled());
    EXPECT_EQ(Form1->GraphShown, 1);
    const platform::FileDialogRequest& open = Guard.Dialogs.Records().back().File;
    EXPECT_EQ(open.FileName, "*.mrs");
    EXPECT_EQ(open.DefaultExt, "mrs");

    // Loaded, then saved again: the same bytes.
    RunFor(3000); // no live tick touches a loaded file
    // Saving under a new name must give the same bytes as before, showing that neither loading nor
    // three seconds of running changed the record.
    const auto again = InFolder("encore.mrs");
    Guard.Dialogs.Answer(ModalResult::Yes, SaveQuestion).AnswerSave(again.string());
    EXPECT_TRUE(Form1->ActionRAZExecute());
    EXPECT_EQ(FileBytes(again), before);
}

// "Lire" hides the live panels; "Enregistrer" leaves them hidden: the
// buttons say so ("Afficheurs" not pressed, "..géants" unavailable) until
// "Afficheurs" shows them again.
TEST_F(FileWindowTest, DisplayButtonsFollowThePanelsAfterLireAndEnregistrer) {
    // The real tool buttons of the two actions, checked alongside the actions so that the toolbar
    // and the actions cannot disagree.
    QToolButton* afficheurs = Form1->ActionToolBar1->ButtonFor(Form1->ActionAfficheurs);
    QToolButton* geants = Form1->ActionToolBar1->ButtonFor(Form1->ActionAffGeants);
    ASSERT_NE(afficheurs, nullptr);
    ASSERT_NE(geants, nullptr);
    // Checks panel visibility, the checked state of the action and of its button, and the
    // availability of the "géants" action and button. SCOPED_TRACE names the step in any failure.
    auto expectPanels = [&](bool shown, bool afficheursEnabled, const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(Form1->PanelAfficheurs->Visible(), shown);
        EXPECT_EQ(Form1->ActionAfficheurs->Checked(), shown);
        EXPECT_EQ(afficheurs->isChecked(), shown);
        EXPECT_EQ(afficheurs->isEnabled(), afficheursEnabled);
        EXPECT_EQ(Form1->ActionAffGeants->Enabled(), shown);
        EXPECT_EQ(geants->isEnabled(), shown);
    };
    expectPanels(true, true, "at the start");

    Guard.Dialogs.AnswerOpen(WriteRecord("lu.mrs", SampleRecord(1)).string());
    Form1->ActionLireExecute();
    expectPanels(false, false, "after Lire");

    // A No answer skips the save dialog and clears at once.
    Guard.Dialogs.Answer(ModalResult::No, SaveQuestion);
    // ASSERT, because the remaining checks rely on the cleared state.
    ASSERT_TRUE(Form1->ActionRAZExecute());
    expectPanels(false, true, "after Enregistrer");

    // Clicks the button itself, not the action, so the path from the toolbar is tested.
    afficheurs->click();
    expectPanels(true, true, "shown again");
    RunFor(750);
    // After 750 ms of running, PanelY0 shows a value again, meaning the live display is back.
    EXPECT_NE(Form1->PanelY0->Caption(), "");
}

TEST_F(FileWindowTest, SaveAnsweredNoClearsAndCancelledDialogKeeps) {
    MeasurementRecord = SampleRecord(3);
    // The save dialog answers with an empty name: ActionRAZExecute returns false and all three
    // series stay.
    Guard.Dialogs.Answer(ModalResult::Yes, SaveQuestion).AnswerSave("");
    EXPECT_FALSE(Form1->ActionRAZExecute());
    EXPECT_EQ(MeasurementRecord.SeriesCount, 3);

    Guard.Dialogs.Answer(ModalResult::No, SaveQuestion);
    // No clears without saving. Only the counts are reset, as the next check shows.
    EXPECT_TRUE(Form1->ActionRAZExecute());
    EXPECT_EQ(MeasurementRecord.SeriesCount, 0);
    EXPECT_EQ(MeasurementRecord.PointCount[2], 95); // the points stay in the record
}

// What the user typed in the save dialog, and the file that gets written.
TEST_F(FileWindowTest, ChosenNameGetsTheExtensionAndAPatternIsNeverWritten) {
    struct Case {
        const char* Typed;
        const char* Written; // nullptr: refused, nothing written
    };
    // "serie" gets ".mrs" added; "tp.MRS" and "notes.txt" already have an extension and are
    // written as typed. Names containing '*' or '?' are refused.
    const Case cases[] = {
        {"serie", "serie.mrs"}, {"tp.MRS", "tp.MRS"}, {"notes.txt", "notes.txt"},
        {"*.mrs", nullptr},     {"essai?", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed);
        MeasurementRecord = SampleRecord(2);
        const std::vector<char> before = RecordBytes();
        Guard.Dialogs.Answer(ModalResult::Yes, SaveQuestion).AnswerSave(InFolder(c.Typed).string());
        // A refused name brings up the failure warning, which is answered with Ok.
        if (c.Written == nullptr)
            Guard.Dialogs.Answer(ModalResult::Ok, "Echec d'enregistrement");
        EXPECT_EQ(Form1->ActionRAZExecute(), c.Written != nullptr);
        if (c.Written != nullptr) {
            EXPECT_EQ(FileBytes(InFolder(c.Written)), before);
            EXPECT_EQ(MeasurementRecord.SeriesCount, 0);
        } else {
            EXPECT_EQ(RecordBytes(), before); // nothing cleared
        }
        // After each case, no file in the folder carries a '*' or '?' in its name, so a pattern
        // never reaches the disk.
        for (const auto& entry : std::filesystem::directory_iterator(InFolder("")))
            EXPECT_EQ(entry.path().filename().string().find_first_of("*?"), std::string::npos);
        // Each case starts with no dialog answers or records left from the one before.
        Guard.Dialogs.Clear();
    }
}

TEST_F(FileWindowTest, FileThatCannotBeWrittenKeepsTheSeries) {
    MeasurementRecord = SampleRecord(2);
    // The name shown before the failed save; it must stay.
    Form1->Label12->SetCaption("ancien.mrs");
    const std::vector<char> before = RecordBytes();
    // A folder cannot be written as a file (tests run as root).
    std::filesystem::create_directory(InFolder("dossier.mrs"));
    Guard.Dialogs.Answer(ModalResult::Yes, SaveQuestion)
        .AnswerSave(InFolder("dossier.mrs").string())
        .Answer(ModalResult::Ok, "Echec d'enregistrement");
    EXPECT_FALSE(Form1->ActionRAZExecute());
    // The save question first, then the warning about the failed save.
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[1].Caption, "Avertissement");
    EXPECT_EQ(Messages()[1].Buttons, platform::MbOk);
    EXPECT_EQ(RecordBytes(), before);
    EXPECT_EQ(Form1->Label12->Caption(), "ancien.mrs");
}

// Under a file-size limit (ulimit -f) the program, started as it starts, is
// not ended by the system when "Enregistrer" writes past it: the save fails
// as on a full disk, "Echec d'enregistrement" is said, the series stay and no
// partial file is left. The save runs in a child process, so that the limit,
// and an ending by the signal, stay there.
class FileSizeLimitTest : public FileWindowTest {
protected:
    void SetUp() override {
        // The default action of SIGXFSZ ends the process. SetUp sets it as a freshly started
        // program has it and keeps the previous handler.
        Previous = std::signal(SIGXFSZ, SIG_DFL); // as a program is started
        FileWindowTest::SetUp();
    }
    void TearDown() override {
        FileWindowTest::TearDown();
        // The previous handler is restored only after the base TearDown has run.
        std::signal(SIGXFSZ, Previous);
    }

    void (*Previous)(int) = SIG_DFL;
};

TEST_F(FileSizeLimitTest, SaveFailsAsOnAFullDiskAndTheProgramGoesOn) {
    MeasurementRecord = SampleRecord(4);
    const std::vector<char> before = RecordBytes();
    // The record must be larger than the 8192-byte limit set below, so the save writes past it.
    ASSERT_GT(before.size(), 8192u);
    const auto path = InFolder("tp.mrs");
    // An existing file at the target path; its six bytes must survive the failed save.
    WriteBytes(path, "ancien", 6);
    // File names before the save, compared afterwards to catch any leftover file.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(InFolder("")))
        names.push_back(entry.path().filename().string());

    // The child does the save under the limit and reports through its exit code; the parent sees
    // whether a signal ended it.
    const pid_t child = fork();
    if (child == 0) {
        Guard.Dialogs.Answer(ModalResult::Yes, SaveQuestion)
            .AnswerSave(path.string())
            .Answer(ModalResult::Ok, "Echec d'enregistrement");
        // The limit applies only in the child. If limit.Applied is false, kept is false and the
        // child exits with 1.
        FileSizeLimit limit(8192);
        const bool cleared = Form1->ActionRAZExecute();
        // Success requires all of these: the record was not cleared and keeps its bytes, every
        // queued dialog answer was used, and the dialogs recorded no failures.
        const bool kept = limit.Applied && !cleared && RecordBytes() == before &&
                          Guard.Dialogs.Pending() == 0 && Guard.Dialogs.Failures().empty();
        // _exit ends the child without running atexit handlers or flushing the stdio buffers it
        // shares with the parent.
        _exit(kept ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A signal, SIGXFSZ or any other, ending the child fails the test before its exit code is
    // read.
    ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed save was not said, or cleared the series";
    EXPECT_EQ(FileBytes(path), std::vector<char>({'a', 'n', 'c', 'i', 'e', 'n'}));
    std::vector<std::string> after;
    for (const auto& entry : std::filesystem::directory_iterator(InFolder("")))
        after.push_back(entry.path().filename().string());
    // directory_iterator gives no fixed order, so both lists are sorted before comparing.
    std::sort(names.begin(), names.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, names) << "no temporary file left";
}

TEST_F(FileWindowTest, LoadOverShownPointsAsksFirst) {
    MeasurementRecord = SampleRecord(1);
    const auto path = WriteRecord("autre.mrs", SampleRecord(3));
    const std::vector<char> before = RecordBytes();
    // With one series shown, "Lire" asks first. No leaves the record and the live timer as they
    // were and opens no file dialog.
    Guard.Dialogs.Answer(ModalResult::No, ReplaceQuestion);
    Form1->ActionLireExecute();
    EXPECT_EQ(RecordBytes(), before);
    EXPECT_TRUE(Form1->Timer->Enabled());
    EXPECT_EQ(Guard.Dialogs.Records().size(), 1u); // no file dialog

    // Yes leads on to the open dialog, and the three series of the file replace the single one.
    Guard.Dialogs.Answer(ModalResult::Yes, ReplaceQuestion).AnswerOpen(path.string());
    Form1->ActionLireExecute();
    EXPECT_EQ(MeasurementRecord.SeriesCount, 3);
    EXPECT_EQ(Form1->SelectedSeries, 3);
}

// One refused file: a name for the test output, and a function building its bytes.
struct RefusedCase {
    const char* Name;
    std::function<std::vector<char>()> Bytes;
};

// Lets gtest print the case by its name instead of dumping the struct.
void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.Name;
}

class RefusedFileTest : public FileWindowTest, public ::testing::WithParamInterface<RefusedCase> {};

// Copies the struct's sizeof record bytes, just as WriteRecord writes them.
std::vector<char> BytesOf(const workbench::MeasurementSet& record) {
    const auto* bytes = reinterpret_cast<const char*>(&record);
    return {bytes, bytes + sizeof record};
}

// For each refused file, the record keeps its bytes and the warning "Echec de chargement" is
// shown. The name still appears in Label12, and the window is left with the live panels and timer
// off.
TEST_P(RefusedFileTest, RecordUnchangedAndWindowLeftForFiles) {
    const std::vector<char> bytes = GetParam().Bytes();
    const auto path = InFolder("refuse.mrs");
    WriteBytes(path, bytes.data(), bytes.size());
    const std::vector<char> before = RecordBytes();

    Guard.Dialogs.AnswerOpen(path.string()).Answer(ModalResult::Ok, "Echec de chargement");
    Form1->ActionLireExecute();

    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text, "Echec de chargement");
    EXPECT_EQ(Messages()[0].Caption, "Avertissement");
    EXPECT_EQ(RecordBytes(), before);
    EXPECT_EQ(Form1->Label12->Caption(), "refuse.mrs");
    EXPECT_EQ(Form1->LiveMode, 1);
    EXPECT_FALSE(Form1->Timer->Enabled());
    EXPECT_EQ(Form1->PanelY0->Caption(), "");
    EXPECT_FALSE(Form1->PanelAfficheurs->Visible());
    EXPECT_FALSE(Form1->ActionNouvelleMesure->Enabled());
    EXPECT_FALSE(Form1->GroupBoxTrace->Visible());
}

// Each case is refused: a file one byte shorter than a record, zero series, five series, a point
// count of 201 for the second series, or a NaN display maximum. The last lambda names each
// instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFileTest,
    ::testing::Values(RefusedCase{"OneByteShort",
                                  [] {
                                      auto bytes = BytesOf(SampleRecord(2));
                                      bytes.pop_back();
                                      return bytes;
                                  }},
                      RefusedCase{"NoSeries", [] { return BytesOf(SampleRecord(0)); }},
                      RefusedCase{"FiveSeries",
                                  [] {
                                      auto record = SampleRecord(4);
                                      record.SeriesCount = 5;
                                      return BytesOf(record);
                                  }},
                      RefusedCase{"PointCountBeyondTheSeries",
                                  [] {
                                      auto record = SampleRecord(2);
                                      record.PointCount[1] = 201;
                                      return BytesOf(record);
                                  }},
                      RefusedCase{"DisplayRangeNotANumber",
                                  [] {
                                      auto record = SampleRecord(1);
                                      record.DisplayMax[0][0] =
                                          std::numeric_limits<float>::quiet_NaN();
                                      return BytesOf(record);
                                  }}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FileWindowTest, LongerFileLoadsFromItsFirstRecord) {
    std::vector<char> bytes = BytesOf(SampleRecord(4));
    const std::vector<char> record = bytes;
    // One hundred extra bytes after a whole record; only the first sizeof bytes become the record,
    // and the tail is ignored.
    bytes.insert(bytes.end(), 100, '\x7F');
    const auto path = InFolder("long.mrs");
    WriteBytes(path, bytes.data(), bytes.size());
    Guard.Dialogs.AnswerOpen(path.string());
    Form1->ActionLireExecute();
    EXPECT_EQ(RecordBytes(), record);
    EXPECT_EQ(Form1->SelectedSeries, 4);
}

// The command line, started again with an argument.
class CommandLineTest : public WorkbenchTest {
protected:
    // The same writer as in FileWindowTest. Here SetUp starts nothing, so each test plugs a sensor
    // and calls Start with the file as its argument.
    std::filesystem::path WriteRecord(const std::string& name, const workbench::MeasurementSet& r) {
        const auto path = InFolder(name);
        WriteBytes(path, &r, sizeof r);
        return path;
    }
};

// A name ending in ".MRS" in capitals loads with no dialog at all.
TEST_F(CommandLineTest, CapitalExtensionLoadsSilently) {
    Rig.Plug(0, sim::FixtureA);
    const workbench::MeasurementSet file = SampleRecord(3);
    const auto path = WriteRecord("TP1.MRS", file);
    ASSERT_EQ(Start({path.string()}), StartResult::Running);
    EXPECT_TRUE(Guard.Dialogs.Records().empty());
    EXPECT_EQ(RecordBytes(), BytesOf(file));
    EXPECT_EQ(Form1->Label12->Caption(), "TP1.MRS");
    EXPECT_EQ(Form1->LiveMode, 0);
    EXPECT_EQ(Form1->SelectedSeries, 3);
    EXPECT_TRUE(Form1->GroupBoxTrace->Visible());
    EXPECT_TRUE(Form1->RGVoie->Enabled());
    EXPECT_FALSE(Form1->PanelAfficheurs->Visible());
    EXPECT_FALSE(Form1->ActionNouvelleMesure->Enabled());
    // The loaded file stays as it is: no live tick rewrites its headers.
    EXPECT_FALSE(Form1->Timer->Enabled());
    const int64_t since = Rig.NowUs();
    RunFor(2000);
    // No frames reach the rig during the two seconds after loading.
    EXPECT_TRUE(Frames(Rig, since).empty());
}

// Any other extension only puts the name in Label12; nothing is loaded and the live display runs.
TEST_F(CommandLineTest, OtherExtensionOnlyShowsTheName) {
    Rig.Plug(0, sim::FixtureA);
    const auto path = WriteRecord("TP1.txt", SampleRecord(3));
    ASSERT_EQ(Start({path.string()}), StartResult::Running);
    EXPECT_EQ(Form1->Label12->Caption(), "TP1.txt");
    EXPECT_EQ(MeasurementRecord.SeriesCount, 0);
    EXPECT_EQ(Form1->LiveMode, 1);
    EXPECT_TRUE(Form1->Timer->Enabled());
}

// A missing file leaves both the label and the record empty.
TEST_F(CommandLineTest, MissingFileShowsNothing) {
    Rig.Plug(0, sim::FixtureA);
    ASSERT_EQ(Start({InFolder("absent.mrs").string()}), StartResult::Running);
    EXPECT_EQ(Form1->Label12->Caption(), "");
    EXPECT_EQ(MeasurementRecord.SeriesCount, 0);
}

// Unlike a refused "Lire", a refused argument shows no message and the live timer keeps running;
// only the name is shown.
TEST_F(CommandLineTest, RefusedFileIsIgnoredWithoutMessage) {
    Rig.Plug(0, sim::FixtureA);
    const auto path = WriteRecord("vide.mrs", SampleRecord(0));
    ASSERT_EQ(Start({path.string()}), StartResult::Running);
    EXPECT_TRUE(Guard.Dialogs.Records().empty());
    EXPECT_EQ(Form1->Label12->Caption(), "vide.mrs");
    EXPECT_EQ(Form1->LiveMode, 1);
    EXPECT_TRUE(Form1->Timer->Enabled());
}

TEST_F(CommandLineTest, WithoutInterfaceTheLoadedFileIsShown) {
    // With the interface unplugged, the startup message is answered with Cancel and the program
    // still runs.
    Rig.Device().Disconnect();
    Guard.Dialogs.Answer(ModalResult::Cancel, "n'est pas branchée");
    const auto path = WriteRecord("TP2.mrs", SampleRecord(1));
    ASSERT_EQ(Start({path.string()}), StartResult::Running);
    EXPECT_EQ(MeasurementRecord.SeriesCount, 1);
    EXPECT_EQ(Form1->GraphShown, 1);
    // The form is shown and repainted so that PaintBox1's surface holds the drawn graph.
    Form1->ShowForm();
    Form1->PaintBox1->Repaint();
    // A frame is drawn: the graph is no longer all in the clear colour.
    const QImage& graph = Form1->PaintBox1->Surface();
    // Samples every third pixel in each direction and counts those whose RGB bits are not all
    // zero; more than 100 are required.
    int notBlack = 0;
    for (int y = 0; y < graph.height(); y += 3)
        for (int x = 0; x < graph.width(); x += 3)
            notBlack += (graph.pixel(x, y) & 0xFFFFFF) != 0 ? 1 : 0;
    EXPECT_GT(notBlack, 100);
}

} // namespace
} // namespace wbtest
