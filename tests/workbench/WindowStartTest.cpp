// The workbench's start: single instance, splash window, windows in their
// order, the interface search with its prompts, quitting, help and the about
// box.
#include "ReasonDriver.h"
#include "WorkbenchFixture.h"

#include "About.h"
#include "Oxym.h"
#include "WindowRules.h"
#include "colorAff.h"
#include "zero.h"

#include <QApplication>

#include <unistd.h>

using namespace tampon;
using namespace kvel1;
using namespace Intro;
using namespace About;
using namespace zero;
using namespace Oxym;
using namespace colorAff;
using namespace kestrova;

namespace wbtest {
namespace {

using platform::ModalResult;
using platform::MsgType;

// Exact prompt text shown when no interface is listed. Answers are matched on this text, including
// its CR LF break.
constexpr const char* NoDevice =
    "L'interface de mesure n'est pas branchée\r\nconnectez-la avant de continuer";
// Prompt shown when the interface opens but no sensor is plugged on either channel.
constexpr const char* NoSensor =
    "Aucun capteur n'est branché\r\nil faut en connecter au moins un\r\nsi vous voulez faire "
    "des mesures";

// Compares only the low 24 bits, so alpha is ignored: 0xFF000000 matches qRgb(0, 0, 0). Returns
// true for an empty image.
bool AllPixelsAre(const QImage& image, QRgb colour) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != (colour & 0xFFFFFF))
                return false;
    return true;
}

// Traces the start sequence: two splash paintings 1.3 s apart, then the interface search, then the
// window globals and their captions and sizes.
TEST_F(WorkbenchTest, SplashThenWindowsInOrderWhileTheSplashStaysUp) {
    Rig.Plug(0, sim::FixtureA);
    struct Painting {
        std::string Label;
        int64_t TimeUs;
        bool Visible;
    };
    std::vector<Painting> paintings;
    StartHooks hooks;
    // The hook runs right after each painting, so the label, the rig time and the visibility it
    // records belong to that painting.
    hooks.SplashPainted = [&](TForm2& splash) {
        paintings.push_back({splash.Label1->Caption(), Rig.NowUs(), splash.isVisible()});
    };
    const int64_t start = Rig.NowUs();
    ASSERT_EQ(Start({}, hooks), StartResult::Running);

    ASSERT_EQ(paintings.size(), 2u);
    EXPECT_EQ(paintings[0].Label, "Chargement en cours...");
    EXPECT_EQ(paintings[1].Label, "Chargement..");
    EXPECT_TRUE(paintings[0].Visible && paintings[1].Visible);
    // Both times come from the rig's clock, so the 1300 ms pause between the two paintings is
    // expected exactly, in microseconds.
    EXPECT_EQ(paintings[1].TimeUs - paintings[0].TimeUs, 1300 * 1000);
    // The interface is searched only after the pause: the first frame comes
    // after the two resets, 100 ms apart, that follow the splash.
    const auto& frames = Rig.Log().Frames();
    ASSERT_FALSE(frames.empty());
    // 1.5 s lower bound = the 1300 ms splash pause + two 100 ms waits after the resets.
    EXPECT_GE(frames.front().TimeUs - start, (1300 + 200) * 1000);

    EXPECT_EQ(Application->Title, "Kestrova USB");
    EXPECT_EQ(Application->MainForm, Form1);
    ASSERT_NE(OKRightDlg, nullptr);
    ASSERT_NE(OKRightDlg2, nullptr);
    ASSERT_NE(AboutBox, nullptr);
    ASSERT_NE(Form3, nullptr);
    EXPECT_EQ(OKRightDlg->Caption(), "Dialogue");
    EXPECT_EQ(OKRightDlg2->Caption(), "Etalonnage de l'oxymètre ");
    EXPECT_EQ(AboutBox->Caption(), "A propos");
    EXPECT_EQ(Form3->Caption(), "Couleurs des afficheurs");
    EXPECT_EQ(Form3->ClientWidth(), 318);
    EXPECT_EQ(Form3->ClientHeight(), 110);

    // The splash is released once the pending messages are handled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The splash's deferred deletion also resets the Form2 global, so it reads null once posted
    // deletes have run.
    EXPECT_EQ(Form2, nullptr);
    // Start turns the screen saver off exactly once.
    EXPECT_EQ(Desktop.Count(platform::RecordingDesktop::Call::Kind::ScreenSaverOff), 1);
}

TEST_F(WorkbenchTest, SplashLooksAsDesigned) {
    StartHooks hooks;
    QImage first;
    // Only the first painting is grabbed, before the label changes to its second caption.
    hooks.SplashPainted = [&](TForm2& splash) {
        if (first.isNull())
            first = splash.grab().toImage();
    };
    Rig.Plug(0, sim::FixtureA);
    ASSERT_EQ(Start({}, hooks), StartResult::Running);
    // The splash is 275 x 200 pixels.
    ASSERT_EQ(first.size(), QSize(275, 200));
    // Blue picture, white text in its bottom-right band.
    const QColor top = first.pixelColor(5, 5);
    // Loose bounds (blue above 100, red below 60) sample a blue picture without depending on its
    // exact shade.
    EXPECT_GT(top.blue(), 100);
    EXPECT_LT(top.red(), 60);
    int white = 0;
    // The band x 105..274, y 174..199 holds 170 x 26 = 4420 pixels. More than 100 near-white ones
    // (lightness above 230) count as text being present.
    for (int y = 174; y < 200; ++y)
        for (int x = 105; x < 275; ++x)
            white += first.pixelColor(x, y).lightness() > 230 ? 1 : 0;
    EXPECT_GT(white, 100);
}

TEST_F(WorkbenchTest, NoDeviceAskedUntilCancelledThenBlackGraphWithoutFrame) {
    Rig.Device().Disconnect();
    // Answers are used in order: OK retries the search, and Cancel then gives up, so exactly two
    // identical warnings are expected.
    Guard.Dialogs.Answer(ModalResult::Ok, NoDevice).Answer(ModalResult::Cancel, NoDevice);
    ASSERT_EQ(Start(), StartResult::Running);
    // Showing the window and handling its messages gives any paint or timer start a chance to run;
    // the graph still stays black and the timer off.
    Form1->ShowForm();
    ProcessMessages();

    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 2u);
    for (const auto& box : messages) {
        EXPECT_EQ(box.Text, NoDevice);
        EXPECT_EQ(box.Caption, "Attention");
        EXPECT_EQ(box.Type, MsgType::Warning);
        EXPECT_EQ(box.Buttons, platform::MbOk | platform::MbCancel);
    }
    EXPECT_EQ(Form1->Caption(), "Aucune interface n'a été détectée");
    EXPECT_FALSE(InterfaceOpen);
    // Stays 0 without an interface, whereas starts that open one leave GraphShown at 1.
    EXPECT_EQ(Form1->GraphShown, 0);
    EXPECT_FALSE(Form1->Timer->Enabled());
    Form1->PaintBox1->Repaint();
    // Every pixel of the repainted paint box must be black.
    EXPECT_TRUE(AllPixelsAre(Form1->PaintBox1->Surface(), qRgb(0, 0, 0)));
}

// Keeps the toolbar's order, so comparing the result checks order as well as content.
std::vector<std::string> Captions(const TActionToolBar& bar) {
    std::vector<std::string> captions;
    for (const TAction* action : bar.Actions())
        captions.push_back(action->Caption());
    return captions;
}

// Without interface nothing after the window's creation touches its state:
// what is seen is what the creation left.
TEST_F(WorkbenchTest, CreationShowsTheWindowInItsStartState) {
    Rig.Device().Disconnect();
    // A single Cancel gives up at the first prompt, so later setup never runs and the values below
    // are what creation left.
    Guard.Dialogs.Answer(ModalResult::Cancel, NoDevice);
    ASSERT_EQ(Start(), StartResult::Running);
    TForm1& f = *Form1;

    EXPECT_EQ(f.width(), 755);
    EXPECT_EQ(f.height(), 550);
    EXPECT_EQ(f.minimumSize(), QSize(712, 550));
    EXPECT_EQ(Captions(*f.ActionToolBar1),
              (std::vector<std::string>{"&Quitter", "&Lire", "&Enregistrer", "A&fficheurs",
                                        "..géants", "Tableau", "&Copier tableau",
                                        "C&opier graphique", "A&ide", "A p&ropos.."}));
    EXPECT_TRUE(f.ActionAfficheurs->Checked());
    EXPECT_FALSE(f.ActionAffGeants->Checked());
    const std::vector<TAction*> right = f.ActionToolBar2->Actions();
    // Compares action pointers, so both identity and order on the right-hand toolbar are checked.
    EXPECT_EQ(right, (std::vector<TAction*>{f.ActionPanneauReglages, f.ActionNouvelleMesure,
                                            f.ActionRefaireMesure, f.ActionFinMesures,
                                            f.ActionValiderXY, f.ActionRevaliderXY}));
    for (TAction* action : {f.ActionNouvelleMesure, f.ActionRefaireMesure, f.ActionFinMesures})
        EXPECT_FALSE(action->Enabled());
    EXPECT_FALSE(f.ActionValiderXY->Visible());
    EXPECT_FALSE(f.ActionRevaliderXY->Visible());
    EXPECT_EQ(f.PanelBoutons->Width(), 203);
    EXPECT_EQ(f.RGVoie->Caption(), "Voie");
    EXPECT_FALSE(f.RGVoie->Enabled());
    EXPECT_EQ(f.GroupBoxSynchro->Caption(), "Synchro");
    EXPECT_EQ(f.GroupBoxTemps->Caption(), "Echantillonnage");
    EXPECT_EQ(f.GroupBoxTrace->Caption(), "Tracé");
    EXPECT_FALSE(f.GroupBoxTrace->Visible());
    EXPECT_FALSE(f.Table->Visible());
    EXPECT_EQ(f.Label12->Caption(), "");

    EXPECT_EQ(f.CBdelta_t->Items.Items(),
              (std::vector<std::string>{"0,5 ms", "1 ms",   "2 ms",   "5 ms",   "10 ms",
                                        "20 ms",  "50 ms",  "100 ms", "200 ms", "300 ms",
                                        "400 ms", "500 ms", "1 s",    "2 s",    "4 s",
                                        "5 s",    "10 s",   "20 s",   "30 s",   "60 s"}));
    EXPECT_EQ(f.CBdelta_t->ItemIndex(), 0);
    // 21 is one more than the 20 intervals, so the whole list can drop down without scrolling.
    EXPECT_EQ(f.CBdelta_t->DropDownCount(), 21);
    // 95 is the default number of measurements, with the spin box disabled until an interface is
    // available.
    EXPECT_EQ(f.NbMesures->Value(), 95);
    EXPECT_FALSE(f.NbMesures->Enabled());

    // Nothing ticks without an interface.
    for (const TTimer* timer : {f.Timer, f.TimerYt, f.TimerYY, f.TimerXY})
        EXPECT_FALSE(timer->Enabled());
}

TEST_F(WorkbenchTest, PromptsAreNotHiddenBehindTheSplash) {
    Rig.Device().Disconnect();
    Guard.Dialogs.Answer(ModalResult::Ok, NoDevice).Answer(ModalResult::Cancel, NoDevice);
    TForm2* splash = nullptr;
    StartHooks hooks;
    hooks.SplashPainted = [&](TForm2& shown) {
        splash = &shown;
        // At each painting the splash must be on top.
        EXPECT_TRUE(shown.windowFlags() & Qt::WindowStaysOnTopHint);
    };
    std::vector<std::pair<bool, bool>> duringPrompt; // shown, on top
    ObservingDialogs observing(Guard.Dialogs);
    // Runs at each message request, so the splash state and the window globals are sampled at
    // every prompt.
    observing.OnMessage = [&](const platform::MessageRequest&) {
        ASSERT_NE(splash, nullptr);
        duringPrompt.emplace_back(splash->isVisible(),
                                  (splash->windowFlags() & Qt::WindowStaysOnTopHint) != 0);
        // The search runs inside the main window's creation: no other window yet.
        EXPECT_NE(Form1, nullptr);
        EXPECT_EQ(OKRightDlg, nullptr);
        EXPECT_EQ(Form3, nullptr);
    };
    ASSERT_EQ(Start({}, hooks), StartResult::Running);
    // For both prompts the splash is expected to be still visible but no longer on top, so the
    // warning box cannot be hidden behind it.
    const std::pair<bool, bool> shownBelow{true, false};
    EXPECT_EQ(duringPrompt, (std::vector<std::pair<bool, bool>>{shownBelow, shownBelow}));
}

TEST_F(WorkbenchTest, OkRetriesTheSearchAtOnce) {
    // The first listing fails (counts as no device); OK lists again.
    Rig.Bus().Faults().ListFails(sim::Scope::Next(1));
    Rig.Plug(0, sim::FixtureA);
    Guard.Dialogs.Answer(ModalResult::Ok, NoDevice);
    ASSERT_EQ(Start(), StartResult::Running);
    EXPECT_TRUE(InterfaceOpen);
    EXPECT_TRUE(Rig.Device().Opened());
    EXPECT_EQ(Form1->GraphShown, 1);
}

// The open fault gives one information box with only OK, and the start then gives up.
// InterfaceOpen false, ConnectGivenUp true and no frames sent.
TEST_F(WorkbenchTest, FailingOpenIsReportedOnceAndTheProgramRunsWithoutInterface) {
    Rig.Plug(0, sim::FixtureA);
    Rig.Faults().OpenFails();
    // The text has two spaces between "Port" and "non", and the answer only matches the exact
    // string.
    Guard.Dialogs.Answer(ModalResult::Ok, "Port  non ouvert");
    ASSERT_EQ(Start(), StartResult::Running);

    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, "Port  non ouvert");
    EXPECT_EQ(messages[0].Type, MsgType::Information);
    EXPECT_EQ(messages[0].Buttons, platform::MbOk);
    EXPECT_EQ(Form1->Caption(), "Aucune interface n'a été détectée");
    EXPECT_FALSE(InterfaceOpen);
    EXPECT_TRUE(ConnectGivenUp);
    EXPECT_EQ(Rig.Log().Frames().size(), 0u);
}

// A listed interface that the driver cannot read or open (no permission,
// busy, unplugged): one box says so with the driver's reason, whichever of
// the description or the open failed, and the program runs without it.
class UnopenableInterface : public WorkbenchTest, public ::testing::WithParamInterface<bool> {};

TEST_P(UnopenableInterface, IsReportedWithTheDriversReason) {
    // true selects a description failure, false an open failure; both must give the same box.
    const bool descriptionFails = GetParam();
    Rig.Plug(0, sim::FixtureA);
    if (descriptionFails)
        Rig.Faults().DescriptionFails();
    else
        Rig.Faults().OpenFails();
    // With a driver reason available, the box text is the base message, a CR LF, then the reason
    // and a final period.
    ReasonDriver driver("accès refusé");
    const std::string text = "Port  non ouvert\r\naccès refusé.";
    Guard.Dialogs.Answer(ModalResult::Ok, text);
    ASSERT_EQ(Start(), StartResult::Running);

    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, text);
    EXPECT_EQ(messages[0].Type, MsgType::Information);
    EXPECT_EQ(Form1->Caption(), "Aucune interface n'a été détectée");
    EXPECT_FALSE(InterfaceOpen);
    EXPECT_EQ(Rig.Log().Frames().size(), 0u);
}

// Turns the bool parameter into readable test-name suffixes instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(DescriptionOrOpen, UnopenableInterface, ::testing::Bool(),
                         [](const auto& info) {
                             return std::string(info.param ? "DescriptionFails" : "OpenFails");
                         });

// The same description fault as above but without a ReasonDriver: no box at all, and the device is
// never opened.
TEST_F(WorkbenchTest, UnreadableDescriptionGivesUpSilently) {
    Rig.Plug(0, sim::FixtureA);
    Rig.Faults().DescriptionFails();
    ASSERT_EQ(Start(), StartResult::Running);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Form1->Caption(), "Aucune interface n'a été détectée");
    EXPECT_FALSE(Rig.Device().Opened());
}

// Collects the times of all ResetDevice calls from the rig's API log.
TEST_F(WorkbenchTest, DeviceResetTwiceHundredMillisecondsApart) {
    Rig.Plug(0, sim::FixtureA);
    ASSERT_EQ(Start(), StartResult::Running);
    std::vector<int64_t> resets;
    for (const auto& call : Rig.Log().Api())
        if (call.Call == sim::ApiCall::ResetDevice)
            resets.push_back(call.TimeUs);
    ASSERT_EQ(resets.size(), 2u);
    // The gap must lie in [100 ms, 101 ms), allowing 1 ms above the wait.
    EXPECT_GE(resets[1] - resets[0], 100 * 1000);
    EXPECT_LT(resets[1] - resets[0], 101 * 1000);
    // The first frame must come at least 100 ms after the second reset.
    EXPECT_GE(Rig.Log().Frames().front().TimeUs - resets[1], 100 * 1000);
}

TEST_F(WorkbenchTest, SensorPluggedDuringTheQuestionIsFoundByOk) {
    ObservingDialogs observing(Guard.Dialogs);
    // Plugs a sensor on channel index 1 at the moment the prompt appears, so the OK answer's new
    // search finds it.
    observing.OnMessage = [&](const platform::MessageRequest&) { Rig.Plug(1, sim::FixtureB); };
    Guard.Dialogs.Answer(ModalResult::Ok, NoSensor);
    ASSERT_EQ(Start(), StartResult::Running);
    EXPECT_EQ(Messages().size(), 1u);
    // Index 1 shows as "Voie 2" in the caption, channel 1 as having no sensor.
    EXPECT_EQ(Form1->Caption(),
              "Kestrova-QD-TAVEN.Q | Voie 1 : Pas de capteur | Voie 2 : Thermomètre -10 à 110 °C");
    // Only the channel with a sensor is offered, the timer runs, and the connection is not given
    // up.
    EXPECT_EQ(Form1->RGVoie->Items.Items(), std::vector<std::string>{"Y2"});
    EXPECT_EQ(Form1->AcqMode, 1);
    EXPECT_TRUE(Form1->Timer->Enabled());
    EXPECT_FALSE(ConnectGivenUp);
}

// An interface that is listed and opens but answers nothing: told once, no
// question for a sensor that would only fail again.
TEST_F(WorkbenchTest, MuteInterfaceAtStartIsToldOnceWithoutTheSensorQuestion) {
    Rig.Plug(0, sim::FixtureA);
    // Command::Any leaves every command unanswered, although the interface is listed and opens.
    Rig.Faults().NoAnswer(sim::Command::Any);
    Guard.Dialogs.Answer(ModalResult::Ok, workbench::InterfaceSilentText);
    ASSERT_EQ(Start(), StartResult::Running);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text, workbench::InterfaceSilentText);
    EXPECT_EQ(Messages()[0].Type, MsgType::Warning);
    EXPECT_TRUE(InterfaceOpen);
    EXPECT_TRUE(ConnectGivenUp);
    EXPECT_FALSE(Form1->Timer->Enabled());
    EXPECT_FALSE(Form1->ActionNouvelleMesure->Enabled());
    // Frames are counted only from this instant, so nothing sent during start affects the check
    // that the idle run sends none.
    const int64_t since = Rig.NowUs();
    RunFor(5000);
    EXPECT_TRUE(Frames(Rig, since).empty());
}

TEST_F(WorkbenchTest, NoSensorCancelledLeavesTheInterfaceOpenWithoutLiveTick) {
    // With no Plug call, the interface opens but both channels are empty, so the sensor prompt is
    // the only one shown.
    Guard.Dialogs.Answer(ModalResult::Cancel, NoSensor);
    ASSERT_EQ(Start(), StartResult::Running);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Caption, "Attention");
    EXPECT_EQ(Messages()[0].Type, MsgType::Warning);
    EXPECT_TRUE(InterfaceOpen);
    EXPECT_EQ(Form1->Caption(),
              "Kestrova-QD-TAVEN.Q | Voie 1 : Pas de capteur | Voie 2 : Pas de capteur");
    EXPECT_FALSE(Form1->Timer->Enabled());
    EXPECT_FALSE(Form1->ActionNouvelleMesure->Enabled());
    // No channel is offered and no live tick runs, yet the graph was shown once.
    EXPECT_EQ(Form1->RGVoie->Items.Count(), 0);
    EXPECT_EQ(Form1->GraphShown, 1);
}

TEST_F(WorkbenchTest, SecondInstanceEndsSilently) {
    // The test takes the lock in the fixture's folder first, so Start meets an instance already
    // running.
    auto running = platform::SingleInstance::TryAcquire("Kestrova", Folder.path().toStdString());
    ASSERT_NE(running, nullptr);
    const auto windowsBefore = QApplication::topLevelWidgets().size();
    // The second start creates no window, shows no box and makes no device call.
    EXPECT_EQ(Start(), StartResult::SecondInstance);
    EXPECT_EQ(Form1, nullptr);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore);
    EXPECT_TRUE(Guard.Dialogs.Records().empty());
    EXPECT_EQ(Rig.Log().Api().size(), 0u);
    // The running instance keeps its lock.
    EXPECT_EQ(platform::SingleInstance::TryAcquire("Kestrova", Folder.path().toStdString()),
              nullptr);
}

// A lock file made first by another user (tests run as root) could hold the
// program off or let two copies run: the program says so and ends.
TEST_F(WorkbenchTest, LockOfAnotherUserIsSaidAndTheProgramEnds) {
    // Giving the file to uid 12345 with chown needs root, so other users skip the test.
    if (getuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    const auto file = InFolder("Kestrova.lock");
    // An empty lock file, writable by all, owned by another user before Start runs.
    WriteBytes(file, "", 0);
    std::filesystem::permissions(file, std::filesystem::perms(0666));
    ASSERT_EQ(chown(file.c_str(), 12345, 12345), 0);
    const auto windowsBefore = QApplication::topLevelWidgets().size();
    // The expected text quotes the lock file's path between guillemets and breaks the line with a
    // lone CR.
    Guard.Dialogs.Answer(ModalResult::Ok, "« " + file.string() +
                                              " » appartient à un autre utilisateur.\rLe "
                                              "programme ne démarre pas.");
    // The refused lock is not kept: Lock is null afterwards, and no window or device call is made.
    EXPECT_EQ(Start(), StartResult::LockRefused);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Type, MsgType::Error);
    EXPECT_EQ(Messages()[0].Buttons, platform::MbOk);
    EXPECT_EQ(Lock, nullptr);
    EXPECT_EQ(Form1, nullptr);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore);
    EXPECT_EQ(Rig.Log().Api().size(), 0u);
}

TEST_F(WorkbenchTest, QuitClosesTheInterfaceBeepsTwiceAndClosesTheWindow) {
    // FixtureA on the first channel, nothing on the second, so the live timer is running before
    // quitting.
    StartWithSensors(&sim::FixtureA, nullptr);
    ASSERT_TRUE(Form1->Timer->Enabled());
    // Quitting closes the device, stops the timer, beeps twice, hides the window and terminates
    // the application.
    Form1->ActionQuitter->Execute();
    EXPECT_FALSE(Rig.Device().Opened());
    EXPECT_FALSE(InterfaceOpen);
    EXPECT_EQ(Guard.Dialogs.BeepCount(), 2);
    EXPECT_FALSE(Form1->Timer->Enabled());
    EXPECT_FALSE(Form1->isVisible());
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(WorkbenchTest, QuitWithoutInterfaceOnlyBeeps) {
    // Without an interface, quitting still beeps twice but never calls Close on the driver.
    Rig.Device().Disconnect();
    Guard.Dialogs.Answer(ModalResult::Cancel, NoDevice);
    ASSERT_EQ(Start(), StartResult::Running);
    Form1->ActionQuitter->Execute();
    EXPECT_EQ(Guard.Dialogs.BeepCount(), 2);
    for (const auto& call : Rig.Log().Api())
        EXPECT_NE(call.Call, sim::ApiCall::Close);
}

TEST_F(WorkbenchTest, HelpAndAboutBox) {
    StartWithSensors(&sim::FixtureA, nullptr);
    Form1->ActionAide1->Execute();
    // Help opens exactly one document and shows no box while a viewer starts.
    ASSERT_EQ(Desktop.Count(platform::RecordingDesktop::Call::Kind::OpenDocument), 1);
    for (const auto& call : Desktop.Calls()) {
        if (call.What == platform::RecordingDesktop::Call::Kind::OpenDocument) {
            // Beside the program (the build puts it there), whatever the
            // current directory.
            EXPECT_EQ(call.Target,
                      platform::DirectoryOf(platform::ProgramFilePath()) + "helvo1.html");
        }
    }
    EXPECT_TRUE(Messages().empty());
    // No viewer: the user is told instead of nothing happening.
    Desktop.StartResult = false;
    // Matched on the text's start. The box must carry the caption "Aide".
    Guard.Dialogs.Answer(platform::ModalResult::Ok, "Aucun programme n'a pu afficher");
    Form1->ActionAide1->Execute();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Caption, "Aide");

    // The about box's link: the page in the browser, or, when no browser
    // starts, a French box with the address instead of nothing.
    std::string shown;
    // Replaces the modal loop: it records the shown form's caption, clicks the link, then presses
    // OK, so the about box runs without user input.
    TForm::SetModalDriver([&](TForm& form) {
        shown = form.Caption();
        auto* about = dynamic_cast<TAboutBox*>(&form);
        ASSERT_NE(about, nullptr);
        about->Label3Click();
        about->OKButton->Click();
    });
    // With a browser starting, one web page opens with the box's current link, and no new box
    // appears (the count stays at the help box's 1).
    Desktop.StartResult = true;
    Form1->ActionApropos->Execute();
    EXPECT_EQ(shown, "A propos");
    ASSERT_EQ(Desktop.Count(platform::RecordingDesktop::Call::Kind::OpenWebPage), 1);
    EXPECT_EQ(Desktop.Calls().back().Target, AboutBox->Texts().LinkUrl);
    EXPECT_EQ(Messages().size(), 1u);

    // When the browser fails, the page is still tried a second time and a warning gives the URL to
    // copy by hand.
    Desktop.StartResult = false;
    Guard.Dialogs.Answer(platform::ModalResult::Ok, "Aucun navigateur web n'a pu afficher");
    Form1->ActionApropos->Execute();
    EXPECT_EQ(Desktop.Count(platform::RecordingDesktop::Call::Kind::OpenWebPage), 2);
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[1].Text, "Aucun navigateur web n'a pu afficher la page :\r\n" +
                                      AboutBox->Texts().LinkUrl +
                                      "\r\nRecopiez cette adresse dans un navigateur web.");
    EXPECT_EQ(Messages()[1].Caption, "A propos");
    EXPECT_EQ(Messages()[1].Type, platform::MsgType::Warning);
}

TEST_F(WorkbenchTest, AboutBoxTakesAnotherProgramsTexts) {
    StartWithSensors(&sim::FixtureA, nullptr);
    // Starts from the default set and changes only the name, link and icon, the rest being kept.
    AboutTexts texts = WorkbenchAboutTexts();
    texts.ProductName = "Trevalume USB";
    texts.LinkUrl = "https://www.example.org/trevalume/";
    texts.IconResource = ":/pictures/trevalume1.png";
    AboutBox->SetTexts(texts);
    EXPECT_EQ(AboutBox->ProductName->Caption(), "Trevalume USB");
    // The new icon resource loads, so the picture is not cleared.
    EXPECT_FALSE(AboutBox->ProgramIcon->Picture().isNull());
    // The link now opens the URL of the new set, not the default one.
    AboutBox->Label3Click();
    EXPECT_EQ(Desktop.Calls().back().Target, "https://www.example.org/trevalume/");
}

} // namespace
} // namespace wbtest
