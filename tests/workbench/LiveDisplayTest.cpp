// Sensor detection, the live tick, the display panels and their colours.
#include "WorkbenchFixture.h"

#include "WindowRules.h"
#include "colorAff.h"
#include "core/Waits.h"

#include <QFontMetrics>

using namespace tampon;
using namespace kvel1;
using namespace colorAff;

namespace wbtest {
namespace {

using platform::ModalResult;

// Text by which the scripted answers in the no-sensor test pick out the question asked once both
// channels have lost their sensor.
constexpr const char* NoSensor = "Aucun capteur n'est branché";
// The "\r" belongs to the text. The save question must match character for character wherever it
// is scripted or erased from the list of messages.
constexpr const char* SaveQuestion = "Voulez-vous enregistrer les mesures\ravant de les effacer";

// Copies the group's item strings so a whole "Voie" list can be compared with one vector in a
// single expectation.
std::vector<std::string> Items(const TRadioGroup& group) {
    return group.Items.Items();
}

// One sensor combination: a null pointer leaves that channel empty. Each combination comes with
// the caption, "Voie" items and AcqMode expected right after start.
struct DetectionCase {
    const char* Name;
    const sim::MemoryImage* Channel0;
    const sim::MemoryImage* Channel1;
    const char* Caption;
    std::vector<std::string> Items;
    int AcqMode;
};

// Lets the test framework print a case by its Name instead of dumping the struct's bytes.
void PrintTo(const DetectionCase& c, std::ostream* os) {
    *os << c.Name;
}

class DetectionTest : public WorkbenchTest, public ::testing::WithParamInterface<DetectionCase> {};

// Right after start: the first item is selected, measuring is allowed but repeating is not, the
// live tick runs, the graph is shown, and no message has been shown.
TEST_P(DetectionTest, CaptionChannelListAndMode) {
    const DetectionCase& c = GetParam();
    StartWithSensors(c.Channel0, c.Channel1);
    EXPECT_EQ(Form1->Caption(), c.Caption);
    EXPECT_EQ(Items(*Form1->RGVoie), c.Items);
    EXPECT_EQ(Form1->RGVoie->ItemIndex(), 0);
    EXPECT_EQ(Form1->AcqMode, c.AcqMode);
    EXPECT_TRUE(Form1->RGVoie->Enabled());
    EXPECT_TRUE(Form1->ActionNouvelleMesure->Enabled());
    EXPECT_FALSE(Form1->ActionRefaireMesure->Enabled());
    EXPECT_EQ(Form1->SensorPresent, 1);
    // BothSensors is expected set only for the row whose list has five items, which is the row
    // with a sensor on each channel.
    EXPECT_EQ(Form1->BothSensors, c.Items.size() == 5 ? 1 : 0);
    EXPECT_TRUE(Form1->Timer->Enabled());
    // The 750 ms interval is the period the other tests step through with RunFor(750) to let
    // exactly one live tick fall.
    EXPECT_EQ(Form1->Timer->Interval(), 750u);
    EXPECT_EQ(Form1->GraphShown, 1);
    EXPECT_TRUE(Messages().empty());
}

// Only the row with channel 2 alone expects AcqMode 1, with "Y2" as its only item. An uncalibrated
// sensor is still listed as "Y1". Each row's Name becomes the test's name.
INSTANTIATE_TEST_SUITE_P(
    Sensors, DetectionTest,
    ::testing::Values(
        DetectionCase{"VoltageOnChannel1",
                      &sim::FixtureA,
                      nullptr,
                      "Kestrova-QD-TAVEN.Q | Voie 1 : Voltmètre -10 V / +10 V | Voie 2 : Pas de "
                      "capteur",
                      {"Y1"},
                      0},
        DetectionCase{"TemperatureOnChannel2",
                      nullptr,
                      &sim::FixtureB,
                      "Kestrova-QD-TAVEN.Q | Voie 1 : Pas de capteur | Voie 2 : Thermomètre -10 "
                      "à 110 °C",
                      {"Y2"},
                      1},
        DetectionCase{"Both",
                      &sim::FixtureA,
                      &sim::FixtureB,
                      "Kestrova-QD-TAVEN.Q | Voie 1 : Voltmètre -10 V / +10 V | Voie 2 : "
                      "Thermomètre -10 à 110 °C",
                      {"Y1", "Y2", "YY", "XY", "man."},
                      0},
        DetectionCase{"Uncalibrated",
                      &sim::FixtureU,
                      nullptr,
                      "Kestrova-QD-TAVEN.Q | Voie 1 : Convertisseur 10 bits | Voie 2 : Pas de "
                      "capteur",
                      {"Y1"},
                      0}),
    [](const auto& info) { return std::string(info.param.Name); });

// Detection copies the units, labels, ranges and decimals of both channels into every one of the
// MaxSeries series. It leaves SeriesCount at 0 and MeasureCount at 95.
TEST_F(WorkbenchTest, DetectionCopiesTheSensorsIntoEverySeries) {
    StartWithSensors(&sim::FixtureA, &sim::FixtureB);
    for (int s = 0; s < workbench::MaxSeries; ++s) {
        EXPECT_EQ(workbench::ShortStringText(MeasurementRecord.SeriesUnit[s][1]), "°C");
        EXPECT_EQ(workbench::ShortStringText(MeasurementRecord.SeriesLabel[s][0]), "Tension");
        EXPECT_FLOAT_EQ(MeasurementRecord.SensorMax[s][1], 110.0f);
        EXPECT_FLOAT_EQ(MeasurementRecord.DisplayMin[s][1], -10.0f);
        EXPECT_EQ(MeasurementRecord.SeriesDecimals[s][1], 1);
    }
    EXPECT_EQ(MeasurementRecord.MeasureCount, 95);
    EXPECT_EQ(MeasurementRecord.SeriesCount, 0);
}

// A sensor placed on one channel, the constant raw count its generator feeds, and the text the
// panel must show after one tick.
struct LiveCase {
    const char* Name;
    const sim::MemoryImage* Sensor;
    int Channel;
    int Raw;
    const char* Text;
};

void PrintTo(const LiveCase& c, std::ostream* os) {
    *os << c.Name;
}

class LiveValueTest : public WorkbenchTest, public ::testing::WithParamInterface<LiveCase> {};

// Only the chosen channel carries the sensor, so the other panel must stay empty after the tick.
TEST_P(LiveValueTest, OneTickShowsTheValue) {
    const LiveCase& c = GetParam();
    StartWithSensors(c.Channel == 0 ? c.Sensor : nullptr, c.Channel == 1 ? c.Sensor : nullptr);
    Rig.SetGenerator(c.Channel, sim::Generator::Dc(c.Raw));
    TPanel* shown = c.Channel == 0 ? Form1->PanelY0 : Form1->PanelY1;
    TPanel* other = c.Channel == 0 ? Form1->PanelY1 : Form1->PanelY0;
    EXPECT_EQ(shown->Caption(), "");
    // Nothing shows at 749 ms and the value shows after one more millisecond, so the first tick
    // falls exactly at the 750 ms interval.
    RunFor(749);
    EXPECT_EQ(shown->Caption(), "");
    RunFor(1);
    EXPECT_EQ(shown->Caption(), c.Text);
    EXPECT_EQ(other->Caption(), "");
}

// FixtureA shows two decimals and FixtureB one, with a decimal comma. On FixtureB, raw 980 reads
// the range top of 110,0 °C, while 981 and 19, each one count past a limit, read "hors calibre".
// The uncalibrated FixtureU shows the raw count followed by a space.
INSTANTIATE_TEST_SUITE_P(
    Values, LiveValueTest,
    ::testing::Values(LiveCase{"MidScale", &sim::FixtureA, 0, 512, "0,01 V"},
                      LiveCase{"Bottom", &sim::FixtureA, 0, 0, "-10,00 V"},
                      LiveCase{"OneDecimal", &sim::FixtureB, 1, 270, "21,3 °C"},
                      LiveCase{"RangeTop", &sim::FixtureB, 0, 980, "110,0 °C"},
                      LiveCase{"OneCountAbove", &sim::FixtureB, 0, 981, "hors calibre"},
                      LiveCase{"OneCountBelow", &sim::FixtureB, 1, 19, "hors calibre"},
                      LiveCase{"RawCounts", &sim::FixtureU, 0, 700, "700 "}),
    [](const auto& info) { return std::string(info.param.Name); });

// The window is shrunk to 712 by 550. The longer "hors calibre" text must then fit within the
// panel width less 8 pixels.
TEST_F(WorkbenchTest, OutOfRangeTextIsNeverCutInTheSmallestWindow) {
    StartWithSensors(&sim::FixtureB, &sim::FixtureB);
    Form1->SetBounds(Form1->Left(), Form1->Top(), 712, 550);
    ProcessMessages();
    // The layout's font height is the panel height less a sixth of it. For example, a panel 60
    // high gives 60 - 10 = 50.
    const int rule = Form1->PanelY0->Height() - Form1->PanelY0->Height() / 6;
    EXPECT_EQ(Form1->PanelY0->Font().Height, rule);
    Rig.SetGenerator(0, sim::Generator::Dc(981));
    Rig.SetGenerator(1, sim::Generator::Dc(270));
    RunFor(750);
    ASSERT_EQ(Form1->PanelY0->Caption(), "hors calibre");
    for (TPanel* panel : {Form1->PanelY0, Form1->PanelY1}) {
        const int width = QFontMetrics(ToQFont(panel->Font()))
                              .horizontalAdvance(QString::fromStdString(panel->Caption()));
        EXPECT_LE(width, panel->Width() - 8) << panel->Caption();
    }
    // The out-of-range text needs a smaller font than the layout's height. Both panels then share
    // that font height, although Y1 shows only "21,3 °C".
    EXPECT_LT(Form1->PanelY0->Font().Height, rule);
    EXPECT_EQ(Form1->PanelY1->Font().Height, Form1->PanelY0->Font().Height);
    // Back in range: the layout's height again.
    Rig.SetGenerator(0, sim::Generator::Dc(270));
    RunFor(750);
    EXPECT_EQ(Form1->PanelY0->Font().Height, rule);
}

// Starting from `since`, one idle tick must send exactly these five frames in this order.
// ExpectFrames returns an empty string when they match.
TEST_F(WorkbenchTest, IdleTickIdentifiesBothSensorsThenReadsBothChannels) {
    StartWithSensors(&sim::FixtureA, &sim::FixtureB);
    const int64_t since = Rig.NowUs();
    RunFor(750);
    EXPECT_EQ(Rig.Log().ExpectFrames(
                  {"01 E1 E0", "02 EE 00 EC", "01 E5 E4", "02 EE 01 ED", "01 AA AB"}, since),
              "");
    EXPECT_TRUE(Form1->Timer->Enabled());
}

// A tick that falls while another exchange is under way (here inside that
// exchange's wait) is refused by the link: it sends nothing, and the live
// display goes on at the next tick.
TEST_F(WorkbenchTest, RefusedTickIsTriedAgainAtTheNextTick) {
    StartWithSensors(&sim::FixtureA, nullptr);
    Rig.SetGenerator(0, sim::Generator::Dc(512));
    // `ticked` makes the handler fire the tick only once, on the first wait of ReadRawPair's own
    // exchange.
    bool ticked = false;
    const int64_t before = Rig.NowUs();
    {
        platform::ScopedWaitHandler handler([&] {
            if (!ticked) {
                ticked = true;
                Form1->TimerTimer();
            }
            return false;
        });
        // The outer exchange must still be answered even though the tick was fired inside its
        // wait.
        RawPair raw{};
        ASSERT_EQ(ReadRawPair(raw), LinkResult::Answered);
    }
    ASSERT_TRUE(ticked);
    // The only frame logged since `before` is the outer exchange's, which shows that the nested
    // tick sent nothing.
    EXPECT_EQ(Rig.Log().FramesHexSince(before), std::vector<std::string>{"01 AA AB"})
        << "the refused tick sent nothing";
    EXPECT_TRUE(Form1->Timer->Enabled());
    // The refused tick shows no value. The next regular tick reads raw 512, as in the MidScale
    // case, and a further tick shows the timer keeps running.
    EXPECT_EQ(Form1->PanelY0->Caption(), "");
    RunFor(750);
    EXPECT_EQ(Form1->PanelY0->Caption(), "0,01 V");
    RunFor(750);
    EXPECT_EQ(Form1->PanelY0->Caption(), "0,01 V");
    EXPECT_TRUE(Form1->Timer->Enabled());
}

TEST_F(WorkbenchTest, UnpluggedSensorSeenWithinOneTick) {
    StartWithSensors(&sim::FixtureA, &sim::FixtureB);
    RunFor(750);
    // No generator is set on channel 1, so its sensor reads below range at the first tick.
    EXPECT_EQ(Form1->PanelY1->Caption(), "hors calibre"); // raw 0 is below its range
    // With two series marked as measured, losing channel 2's sensor must empty the second series
    // (95 → 0) and leave the first series' 40 points as they are.
    Form1->MeasuredSeries = 2;
    MeasurementRecord.PointCount[1] = 95;
    MeasurementRecord.PointCount[0] = 40;
    Rig.Unplug(1);
    RunFor(750);
    EXPECT_EQ(Items(*Form1->RGVoie), std::vector<std::string>{"Y1"});
    EXPECT_EQ(Form1->Caption(),
              "Kestrova-QD-TAVEN.Q | Voie 1 : Voltmètre -10 V / +10 V | Voie 2 : Pas de capteur");
    EXPECT_EQ(MeasurementRecord.PointCount[1], 0);
    EXPECT_EQ(MeasurementRecord.PointCount[0], 40);
    EXPECT_EQ(Form1->PanelY1->Caption(), "");
    EXPECT_EQ(Form1->BothSensors, 0);
    EXPECT_TRUE(Form1->Timer->Enabled());
    EXPECT_TRUE(Messages().empty());
}

// The same raw count of 102 reads 0,3 °C before the swap and 0,0 °C after it. The point count
// stays at 95, which shows the new calibration is used without a new detection.
TEST_F(WorkbenchTest, SameNameAndUnitKeepsTheSeriesButUsesTheNewCalibration) {
    StartWithSensors(&sim::FixtureB, nullptr);
    Rig.SetGenerator(0, sim::Generator::Dc(102));
    RunFor(750);
    EXPECT_EQ(Form1->PanelY0->Caption(), "0,3 °C");
    Form1->MeasuredSeries = 1;
    MeasurementRecord.PointCount[0] = 95;
    Rig.Replace(0, sim::FixtureD); // same name and unit, other calibration points
    RunFor(750);
    EXPECT_EQ(Form1->PanelY0->Caption(), "0,0 °C");
    EXPECT_EQ(MeasurementRecord.PointCount[0], 95); // no detection ran
}

// B with the same name but another unit.
constexpr sim::MemoryImage FixtureBInKelvin =
    sim::fixture_detail::With(sim::FixtureB, 17, "     K");

// The sensor put on channel 0 after start, and the caption expected once the tick has seen it.
struct ReplacementCase {
    const char* Name;
    const sim::MemoryImage* After;
    const char* Caption;
};

void PrintTo(const ReplacementCase& c, std::ostream* os) {
    *os << c.Name;
}

class ReplacementTest : public WorkbenchTest,
                        public ::testing::WithParamInterface<ReplacementCase> {};

// Another name or unit triggers a new detection, which empties the measured series and rewrites
// the caption. Series 3 receiving ChannelUnit[0] shows the copy reached the series beyond the
// first.
TEST_P(ReplacementTest, OtherNameOrUnitRunsTheDetectionAgain) {
    const ReplacementCase& c = GetParam();
    StartWithSensors(&sim::FixtureB, nullptr);
    Form1->MeasuredSeries = 1;
    MeasurementRecord.PointCount[0] = 95;
    Rig.Replace(0, *c.After);
    RunFor(750);
    EXPECT_EQ(MeasurementRecord.PointCount[0], 0);
    EXPECT_EQ(Form1->Caption(), c.Caption);
    EXPECT_EQ(workbench::ShortStringText(MeasurementRecord.SeriesUnit[3][0]), ChannelUnit[0]);
    EXPECT_TRUE(Form1->Timer->Enabled());
}

// One case swaps in a sensor with another name (FixtureA). The other swaps in FixtureB with only
// its unit changed to K.
INSTANTIATE_TEST_SUITE_P(
    Sensors, ReplacementTest,
    ::testing::Values(ReplacementCase{"OtherName", &sim::FixtureA,
                                      "Kestrova-QD-TAVEN.Q | Voie 1 : Voltmètre -10 V / +10 V | "
                                      "Voie 2 : Pas de capteur"},
                      ReplacementCase{"OtherUnit", &FixtureBInKelvin,
                                      "Kestrova-QD-TAVEN.Q | Voie 1 : Thermomètre -10 à 110 °C | "
                                      "Voie 2 : Pas de capteur"}),
    [](const auto& info) { return std::string(info.param.Name); });

// The test expects exactly two questions, answered Ok and then Cancel, with the timer off during
// each. After them the connection is given up: nothing is sent and nothing more is asked for 5 s.
TEST_F(WorkbenchTest, NoSensorLeftAsksWithTheTickStoppedAndStaysStopped) {
    StartWithSensors(&sim::FixtureA, &sim::FixtureB);
    RunFor(750);
    std::vector<bool> timerOnDuringQuestion;
    // The observer records the timer's state at the moment each message is shown, which the later
    // vector comparison checks.
    ObservingDialogs observing(Guard.Dialogs);
    observing.OnMessage = [&](const platform::MessageRequest&) {
        timerOnDuringQuestion.push_back(Form1->Timer->Enabled());
    };
    Guard.Dialogs.Answer(ModalResult::Ok, NoSensor).Answer(ModalResult::Cancel, NoSensor);
    Rig.Unplug(0);
    Rig.Unplug(1);
    RunFor(750);

    EXPECT_EQ(timerOnDuringQuestion, (std::vector<bool>{false, false}));
    EXPECT_FALSE(Form1->Timer->Enabled());
    EXPECT_EQ(Form1->PanelY0->Caption(), "");
    EXPECT_EQ(Form1->PanelY1->Caption(), "");
    EXPECT_FALSE(Form1->ActionNouvelleMesure->Enabled());
    EXPECT_TRUE(ConnectGivenUp);
    // Nothing more is sent or asked.
    const int64_t since = Rig.NowUs();
    RunFor(5000);
    EXPECT_TRUE(Frames(Rig, since).empty());
    EXPECT_EQ(Messages().size(), 2u);
}

// Three layouts are checked: normal, giant and hidden. After each change, expectGraphFollows
// checks that the paint box, its stored size and the bitmap all follow the room left by the band.
TEST_F(WorkbenchTest, NormalAndGiantDisplayLayouts) {
    StartWithSensors(&sim::FixtureA, &sim::FixtureB);
    TPanel* band = Form1->PanelAfficheurs;
    TPanel* y0 = Form1->PanelY0;
    TPanel* y1 = Form1->PanelY1;
    // The paint box fills the graph panel less the status bar, and the bitmap is resized to match,
    // so drawing never falls outside it.
    auto expectGraphFollows = [&] {
        EXPECT_EQ(Form1->PaintWidth, Form1->PaintBox1->Width());
        EXPECT_EQ(Form1->PaintHeight, Form1->PaintBox1->Height());
        EXPECT_EQ(Form1->PaintBox1->Height(),
                  Form1->PanelGraphique->Height() - Form1->StatusBar1->Height());
        EXPECT_EQ(Form1->GraphBitmap->Width(), Form1->PaintWidth);
        EXPECT_EQ(Form1->GraphBitmap->Height(), Form1->PaintHeight);
    };

    // Side by side in an eighth of the client panel.
    EXPECT_EQ(band->Height(), Form1->Panel3->Height() / 8);
    EXPECT_EQ(y0->Width(), band->Width() / 2);
    EXPECT_EQ(y1->Width(), y0->Width());
    EXPECT_EQ(y0->Top(), y1->Top());
    EXPECT_EQ(y0->Height(), band->Height());
    EXPECT_EQ(y0->Font().Height, y0->Height() - y0->Height() / 6);
    EXPECT_EQ(y1->Font().Height, y0->Font().Height);
    expectGraphFollows();
    const int normalGraphHeight = Form1->PaintBox1->Height();

    // One above the other in two thirds of it.
    Form1->ActionAffGeants->Execute();
    EXPECT_TRUE(Form1->ActionAffGeants->Checked());
    // For example, a client panel 600 high gives a giant band of 600 * 2 / 3 = 400, and each
    // stacked panel is 200 high.
    EXPECT_EQ(band->Height(), Form1->Panel3->Height() * 2 / 3);
    EXPECT_EQ(y0->Height(), band->Height() / 2);
    EXPECT_EQ(y1->Height(), y0->Height());
    EXPECT_GE(y1->Top(), y0->Top() + y0->Height());
    EXPECT_EQ(y0->Width(), band->Width());
    EXPECT_EQ(y0->Font().Height, y0->Height() - y0->Height() / 6);
    EXPECT_LT(Form1->PaintBox1->Height(), normalGraphHeight);
    expectGraphFollows();

    // Hidden: "..géants" unavailable, the graph takes the room.
    Form1->ActionAfficheurs->Execute();
    EXPECT_FALSE(band->Visible());
    EXPECT_FALSE(Form1->ActionAfficheurs->Checked());
    EXPECT_FALSE(Form1->ActionAffGeants->Enabled());
    EXPECT_GT(Form1->PaintBox1->Height(), normalGraphHeight);
    expectGraphFollows();

    // Shown again: the last layout comes back.
    Form1->ActionAfficheurs->Execute();
    EXPECT_TRUE(band->Visible());
    EXPECT_TRUE(Form1->ActionAffGeants->Enabled());
    EXPECT_EQ(band->Height(), Form1->Panel3->Height() * 2 / 3);
    expectGraphFollows();

    // A larger window: the layout follows.
    Form1->SetBounds(Form1->Left(), Form1->Top(), 900, 700);
    ProcessMessages();
    EXPECT_EQ(band->Height(), Form1->Panel3->Height() * 2 / 3);
    expectGraphFollows();
}

TEST_F(WorkbenchTest, DisplayColoursChosenOrCancelled) {
    StartWithSensors(&sim::FixtureA, nullptr);
    const TColor textBefore = Form1->PanelY1->Font().Color;
    const TColor backBefore = Form1->PanelY1->Color();
    std::string caption;
    // The modal driver replaces the dialog's own loop with this lambda. An ASSERT inside the
    // lambda leaves only the lambda, not the test.
    TForm::SetModalDriver([&](TForm& form) {
        auto* dialog = dynamic_cast<TForm3*>(&form);
        ASSERT_NE(dialog, nullptr);
        caption = dialog->Caption();
        dialog->ColorBox1->SetSelected(clRed);
        dialog->ColorBox2->SetSelected(clNavy);
        dialog->BtOK->Click();
    });
    bool handled = false;
    // The first dialog is closed with OK, so its red text and navy background are applied to the
    // Y0 panel.
    Form1->PanelY0ContextPopup(10, 10, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(caption, "Couleurs : afficheur voie 1");
    EXPECT_EQ(Form1->PanelY0->Font().Color, clRed);
    EXPECT_EQ(Form1->PanelY0->Color(), clNavy);

    TForm::SetModalDriver([&](TForm& form) {
        auto* dialog = dynamic_cast<TForm3*>(&form);
        ASSERT_NE(dialog, nullptr);
        caption = dialog->Caption();
        dialog->ColorBox1->SetSelected(clWhite);
        // The white picked before Abandon must not reach the panel. Its colours are compared with
        // the values saved before the first dialog.
        dialog->BtAbandon->Click();
    });
    // `handled` is reused from the first call and is not checked again here.
    Form1->PanelY1ContextPopup(10, 10, handled);
    EXPECT_EQ(caption, "Couleurs : afficheur voie 2");
    EXPECT_EQ(Form1->PanelY1->Font().Color, textBefore);
    EXPECT_EQ(Form1->PanelY1->Color(), backBefore);
}

// The texts of the shown messages, in the order they were shown.
std::vector<std::string> Texts(const std::vector<platform::MessageRequest>& boxes) {
    std::vector<std::string> texts;
    for (const auto& box : boxes)
        texts.push_back(box.Text);
    return texts;
}

// The live display stopped for good: no tick, empty panels, and nothing sent
// to the interface for 5 s.
void ExpectLiveStoppedForGood(sim::SimRig& rig) {
    EXPECT_FALSE(Form1->Timer->Enabled());
    EXPECT_EQ(Form1->PanelY0->Caption(), "");
    EXPECT_EQ(Form1->PanelY1->Caption(), "");
    // Five seconds covers several 750 ms tick periods, so an empty log shows that no tick
    // restarted.
    const int64_t since = rig.NowUs();
    RunFor(5000);
    EXPECT_TRUE(Frames(rig, since).empty());
}

// How an interface can stop answering while the workbench is idle.
struct GoneCase {
    // Arm installs on the rig the fault that silences the interface.
    const char* Name;
    std::function<void(sim::SimRig&)> Arm;
};

void PrintTo(const GoneCase& c, std::ostream* os) {
    *os << c.Name;
}

class SilentInterfaceTest : public WorkbenchTest, public ::testing::WithParamInterface<GoneCase> {};

// The live tick says once that the interface no longer answers and stops
// asking: no report of a failing channel, no question for a sensor.
TEST_P(SilentInterfaceTest, LiveTickSaysSoOnceAndStopsAsking) {
    // A first good tick fills the panel, so the later empty panels come from the fault and not
    // from a missing reading.
    StartWithSensors(&sim::FixtureA, &sim::FixtureB);
    RunFor(750);
    ASSERT_NE(Form1->PanelY0->Caption(), "");
    GetParam().Arm(Rig);
    Guard.Dialogs.Answer(ModalResult::Ok, workbench::InterfaceSilentText);
    // Twenty seconds covers many tick periods, yet exactly one message, a warning, is expected.
    RunFor(20'000);
    ASSERT_EQ(Texts(Messages()), std::vector<std::string>{workbench::InterfaceSilentText});
    EXPECT_EQ(Messages()[0].Type, platform::MsgType::Warning);
    ExpectLiveStoppedForGood(Rig);
}

// Each case silences the interface in its own way: the device is gone from now on, no command gets
// an answer, or every command gets a wrong status.
INSTANTIATE_TEST_SUITE_P(
    Faults, SilentInterfaceTest,
    ::testing::Values(
        GoneCase{"Unplugged", [](sim::SimRig& rig) { rig.Faults().DeviceGone(rig.NowUs()); }},
        GoneCase{"Mute", [](sim::SimRig& rig) { rig.Faults().NoAnswer(sim::Command::Any); }},
        GoneCase{"WrongStatus",
                 [](sim::SimRig& rig) { rig.Faults().GarbageStatus(0x00, sim::Command::Any); }}),
    [](const auto& info) { return std::string(info.param.Name); });

// The interface stops answering during a sensor detection: right as the
// detection starts (no sensor found), or once it found channel 0's sensor.
// The detection is started by the live tick seeing another sensor, or by
// "Enregistrer".
struct DetectionSilenceCase {
    // The "Voie" list at which the fault is injected. An empty list means before any sensor was
    // found, and {"Y1"} means once channel 0's sensor is listed.
    const char* Name;
    std::vector<std::string> ItemsWhenGone; // "Voie"'s items at that moment
    bool FromEnregistrer;
};

void PrintTo(const DetectionSilenceCase& c, std::ostream* os) {
    *os << c.Name;
}

class DetectionSilenceTest : public WorkbenchTest,
                             public ::testing::WithParamInterface<DetectionSilenceCase> {};

TEST_P(DetectionSilenceTest, IsToldOnceAndTheLiveTickStops) {
    const DetectionSilenceCase& c = GetParam();
    StartWithSensors(&sim::FixtureA, &sim::FixtureB);
    RunFor(750);
    ASSERT_NE(Form1->PanelY0->Caption(), "");

    // The detection rebuilds "Voie" as it identifies the sensors: the
    // interface goes when the list holds the case's items.
    TStrings& items = Form1->RGVoie->Items;
    // The existing OnChange handler is chained rather than replaced, so the list is still rebuilt.
    // `gone` keeps the fault from being injected twice. The handler is put back afterwards so
    // later list changes do not trigger this hook.
    const std::function<void()> rebuild = items.OnChange;
    bool gone = false;
    items.OnChange = [&] {
        rebuild();
        if (!gone && items.Items() == c.ItemsWhenGone) {
            gone = true;
            Rig.Faults().DeviceGone(Rig.NowUs());
        }
    };
    // "Enregistrer" asks the save question first, and "Non" lets the detection run. On the tick
    // path, swapping channel 0 to FixtureB makes the next tick see another sensor and detect
    // again.
    if (c.FromEnregistrer) {
        Guard.Dialogs.Answer(ModalResult::No, SaveQuestion)
            .Answer(ModalResult::Ok, workbench::InterfaceSilentText);
        Form1->ActionRAZExecute();
    } else {
        Guard.Dialogs.Answer(ModalResult::Ok, workbench::InterfaceSilentText);
        Rig.Replace(0, sim::FixtureB); // another sensor: the tick runs the detection
        RunFor(750);
    }
    items.OnChange = rebuild;
    ASSERT_TRUE(gone);

    // The expected messages are the silence text alone, preceded by the save question when the
    // detection came from "Enregistrer".
    std::vector<std::string> expected{workbench::InterfaceSilentText};
    if (c.FromEnregistrer)
        expected.insert(expected.begin(), SaveQuestion);
    EXPECT_EQ(Texts(Messages()), expected);
    ExpectLiveStoppedForGood(Rig);
    // Comparing the size again after the 5 s run shows that no message was added while the display
    // stayed stopped.
    EXPECT_EQ(Messages().size(), expected.size());
}

INSTANTIATE_TEST_SUITE_P(
    Moments, DetectionSilenceTest,
    ::testing::Values(DetectionSilenceCase{"TickNoSensorFound", {}, false},
                      DetectionSilenceCase{"TickAfterChannel0", {"Y1"}, false},
                      DetectionSilenceCase{"EnregistrerNoSensorFound", {}, true},
                      DetectionSilenceCase{"EnregistrerAfterChannel0", {"Y1"}, true}),
    [](const auto& info) { return std::string(info.param.Name); });

// The interface stops answering for a while: the live tick says so once and
// stops. Once it answers again (slowly at first), the user's next action (a new measurement's
// sensor detection after "Non" to the save question, or a start) asks it
// afresh with the full waits, finds the sensors and uses them; nothing more is
// told.

struct NewActionCase {
    // Slow sets late answers for the first commands sent after the silence. Act performs the user
    // action that must query the interface afresh.
    const char* Name;
    std::function<void(sim::FaultPlan&)> Slow;
    std::function<void(platform::ScriptedDialogs&)> Act;
};

class SilenceThenNewActionTest : public WorkbenchTest,
                                 public ::testing::WithParamInterface<NewActionCase> {};

TEST_P(SilenceThenNewActionTest, AsksAfreshAndUsesTheInterfaceAgain) {
    StartWithSensors(&sim::FixtureA, &sim::FixtureB);
    RunFor(750);
    const std::string caption = Form1->Caption();
    // No command is answered for 10 s. The 12 s run lets the tick find the silence, say so once,
    // and stop.
    Rig.Faults().NoAnswer(sim::Command::Any,
                          sim::Scope::Window(Rig.NowUs(), Rig.NowUs() + sim::Ms(10'000)));
    Guard.Dialogs.Answer(ModalResult::Ok, workbench::InterfaceSilentText);
    RunFor(12'000);
    ASSERT_EQ(Texts(Messages()), std::vector<std::string>{workbench::InterfaceSilentText});
    ASSERT_TRUE(tampon::InterfaceSilent());
    EXPECT_FALSE(Form1->Timer->Enabled());

    // The interface answers again, its first answers still slow: a quick
    // give-up would miss them, the full waits do not.
    GetParam().Slow(Rig.Faults());
    GetParam().Act(Guard.Dialogs);
    EXPECT_FALSE(tampon::InterfaceSilent());
    EXPECT_EQ(Form1->Caption(), caption) << "both sensors found again";
    // 1500 ms covers two tick periods, so the live display must be running again on its own.
    RunFor(1500);
    EXPECT_TRUE(tampon::SensorOnChannel[0]);
    EXPECT_TRUE(tampon::SensorOnChannel[1]);
    EXPECT_NE(Form1->PanelY0->Caption(), "");
    // Nothing told but the silence, once (and the question of the action).
    std::vector<std::string> told = Texts(Messages());
    // The save question belongs to the action, so it is removed before checking that the silence
    // was told only once.
    std::erase(told, SaveQuestion);
    EXPECT_EQ(told, std::vector<std::string>{workbench::InterfaceSilentText});
}

INSTANTIATE_TEST_SUITE_P(
    Actions, SilenceThenNewActionTest,
    ::testing::Values(
        NewActionCase{"DetectionAfterNotSaving",
                      [](sim::FaultPlan& faults) {
                          // The next E1 and the next E5 are each answered 150 ms late.
                          faults.LateAnswer(150, sim::Command::E1, sim::Scope::Next());
                          faults.LateAnswer(150, sim::Command::E5, sim::Scope::Next());
                      },
                      [](platform::ScriptedDialogs& dialogs) {
                          dialogs.Answer(ModalResult::No, SaveQuestion);
                          EXPECT_TRUE(Form1->ActionRAZExecute());
                      }},
        NewActionCase{"StartOfAMeasurement",
                      [](sim::FaultPlan& faults) {
                          // The next C0 is answered 120 ms late.
                          faults.LateAnswer(120, sim::Command::C0, sim::Scope::Next());
                      },
                      [](platform::ScriptedDialogs&) {
                          // One block ("arrêt auto"), stored.
                          Form1->RGVoie->SetItemIndex(Form1->RGVoie->Items.IndexOf("YY"));
                          Form1->CBmonoCoup->SetChecked(true);
                          ASSERT_TRUE(Form1->ActionNouvelleMesure->Enabled());
                          Form1->ActionNouvelleMesure->Execute();
                          EXPECT_EQ(MeasurementRecord.PointCount[0], tampon::BlockSampleCount);
                      }}),
    [](const auto& info) { return std::string(info.param.Name); });

// One reading answered late, up to seconds late: one skipped tick; the live
// display goes on and nothing is told.
class LateLiveReadingTest : public WorkbenchTest, public ::testing::WithParamInterface<int> {};

TEST_P(LateLiveReadingTest, LiveDisplayGoesOn) {
    StartWithSensors(&sim::FixtureA, &sim::FixtureB);
    RunFor(750);
    // Only the next AA reading is late, by the case's number of milliseconds. The 8 s run leaves
    // room for the late answer and the ticks after it.
    Rig.Faults().LateAnswer(GetParam(), sim::Command::AA, sim::Scope::Next());
    RunFor(8000);
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(Form1->Timer->Enabled());
    const int64_t since = Rig.NowUs();
    // Clearing the caption first makes the check below prove that a fresh reading arrived.
    Form1->PanelY0->SetCaption("");
    RunFor(1500);
    EXPECT_NE(Form1->PanelY0->Caption(), "");
    int readings = 0;
    for (const sim::FrameRecord& frame : Rig.Log().FramesSince(since))
        readings += frame.Kind == sim::Command::AA && frame.Outcome == sim::FrameOutcome::Answered;
    EXPECT_GE(readings, 1);
}

// Delays from 700 ms to 3000 ms. The test name is built from the delay, for example "LateBy700Ms".
INSTANTIATE_TEST_SUITE_P(UpToTheAllowance, LateLiveReadingTest,
                         ::testing::Values(700, 800, 1500, 3000), [](const auto& info) {
                             return "LateBy" + std::to_string(info.param) + "Ms";
                         });

// A channel whose presence query keeps failing is told once while the other
// channel's display goes on; when it answers again its sensor comes back.
TEST_F(WorkbenchTest, FailingChannelIsToldOnceAndTheOtherGoesOn) {
    StartWithSensors(&sim::FixtureA, &sim::FixtureB);
    Rig.SetGenerator(1, sim::Generator::Dc(270));
    RunFor(750);
    // "voie 1" is channel 0, whose E1 frames get a wrong status.
    const std::string failure = "Problème de lecture sur la voie 1";
    Guard.Dialogs.Answer(ModalResult::Ok, failure);
    // GarbageStatus returns an id, which Remove uses later to lift this one fault.
    const int fault = Rig.Faults().GarbageStatus(0xAA, sim::Command::E1);
    // Over 20 s the failure is told only once. Channel 0 is then listed without a sensor while
    // channel 2 keeps reading 21,3 °C.
    RunFor(20'000);
    EXPECT_EQ(Texts(Messages()), std::vector<std::string>{failure});
    EXPECT_EQ(Form1->Caption(), "Kestrova-QD-TAVEN.Q | Voie 1 : Pas de capteur | Voie 2 : "
                                "Thermomètre -10 à 110 °C");
    EXPECT_EQ(Form1->PanelY0->Caption(), "");
    EXPECT_EQ(Form1->PanelY1->Caption(), "21,3 °C");
    EXPECT_TRUE(Form1->Timer->Enabled());

    // With the fault lifted, two ticks are enough to list both sensors again. No new message is
    // added.
    Rig.Faults().Remove(fault);
    RunFor(1500);
    EXPECT_EQ(Items(*Form1->RGVoie), (std::vector<std::string>{"Y1", "Y2", "YY", "XY", "man."}));
    EXPECT_NE(Form1->PanelY0->Caption(), "");
    EXPECT_EQ(Messages().size(), 1u);
}

} // namespace
} // namespace wbtest
