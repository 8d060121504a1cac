// The graph menu's adjustments of a channel on the simulated interface: the
// zero adjustment and the oxygen probe calibration with its dialog, what is
// written into the probe's memory and what the window then shows.
#include "WorkbenchFixture.h"

#include "Oxym.h"
#include "zero.h"

#include <QTest>

using Oxym::TOKRightDlg2;
using zero::TOKRightDlg;

namespace wbtest {
namespace {

constexpr const char* AirFrame = "01 AA AB";

// Fixture B named with "oxym" in lower case only.
constexpr sim::MemoryImage LowerCaseOxym =
    sim::fixture_detail::With(sim::FixtureB, 80, "   Sonde d'oxymetrie test");

// Fixture C without the maker tag: read as an uncalibrated converter.
constexpr sim::MemoryImage UntaggedProbe =
    sim::fixture_detail::With(sim::FixtureC, 115, "            ");

// Bytes first..last (1-based) of a memory as text.
std::string MemoryText(const sim::MemoryImage& memory, int first, int last) {
    return std::string(memory.begin() + first - 1, memory.begin() + last);
}

class AdjustmentsTest : public WorkbenchTest {
protected:
    // Opens the graph's menu as a right click does.
    void OpenMenu() { Form1->PopupMenu1->OnPopup(); }

    // Runs `inDialog` while the oxygen dialog is shown.
    void WithOxygenDialog(std::function<void(TOKRightDlg2&)> inDialog) {
        TForm::SetModalDriver([inDialog](TForm& form) {
            auto* dialog = dynamic_cast<TOKRightDlg2*>(&form);
            ASSERT_NE(dialog, nullptr);
            inDialog(*dialog);
        });
    }

    // The oxygen probe fixture on channel 1 reading a steady count.
    void StartWithProbe(const sim::MemoryImage& probe, int count) {
        Rig.Plug(1, probe, sim::Generator::Dc(count));
        StartWithSensors(&sim::FixtureB, nullptr);
        ProcessMessages();
    }
};

// ------------------------------------------------------------------- menu

struct MenuCase {
    const char* Name;
    const sim::MemoryImage* Channel0;
    const sim::MemoryImage* Channel1;
    // Shown per channel: "z" zero adjustment, "o" oxygen calibration, "-" none.
    const char* Offered;
};

const MenuCase MenuCases[] = {
    {"TemperatureAndOxygenProbe", &sim::FixtureB, &sim::FixtureC, "zo"},
    {"OxygenProbeInMgLOnVoie1", &sim::FixtureM, &sim::FixtureA, "oz"},
    {"OnlyVoie2", nullptr, &sim::FixtureC, "-o"},
    {"LowerCaseNameIsNoProbe", &LowerCaseOxym, nullptr, "z-"},
    {"UntaggedProbeIsNoProbe", &UntaggedProbe, nullptr, "z-"},
};

class AdjustmentMenuTest : public AdjustmentsTest,
                           public ::testing::WithParamInterface<MenuCase> {};

TEST_P(AdjustmentMenuTest, EachChannelOffersOneAdjustmentByItsSensorName) {
    StartWithSensors(GetParam().Channel0, GetParam().Channel1);
    OpenMenu();
    TMenuItem* const zero[2] = {Form1->Zero1, Form1->Zero2};
    TMenuItem* const oxygen[2] = {Form1->EtalonOxy1, Form1->EtalonOxy2};
    std::string offered;
    for (int c = 0; c < 2; ++c) {
        EXPECT_FALSE(zero[c]->Visible() && oxygen[c]->Visible());
        offered += zero[c]->Visible() ? 'z' : oxygen[c]->Visible() ? 'o' : '-';
    }
    EXPECT_EQ(offered, GetParam().Offered);
    EXPECT_EQ(Form1->Zero1->ParentItem(), Form1->Axes1);
    EXPECT_EQ(Form1->EtalonOxy2->ParentItem(), Form1->AxeY21);
    EXPECT_EQ(Form1->Axes1->Caption(), "Voie Y1");
    EXPECT_EQ(Form1->Zero1->Caption(), "Ajuster le zéro");
    EXPECT_EQ(Form1->EtalonOxy1->Caption(), "Etalonner oxymètre");
}

INSTANTIATE_TEST_SUITE_P(Sensors, AdjustmentMenuTest, ::testing::ValuesIn(MenuCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// -------------------------------------------------------------------- zero

// The zero dialog names the sensor while the live tick goes on; after "OK"
// 25 readings 10 ms apart, and nothing else, set the offset so that the
// present input reads 0 on the live display; a beep ends it.
TEST_F(AdjustmentsTest, ZeroAdjustmentMeasuresThePresentInputAsZero) {
    Rig.Plug(0, sim::FixtureA, sim::Generator::Dc(600));
    StartWithSensors(&sim::FixtureA, nullptr);
    RunFor(800);
    EXPECT_EQ(Form1->PanelY0->Caption(), "1,73 V");
    int64_t okAt = 0;
    TForm::SetModalDriver([&](TForm& form) {
        auto* dialog = dynamic_cast<TOKRightDlg*>(&form);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->Caption(), "Dialogue");
        EXPECT_EQ(dialog->Label1->Caption(), "Voltmètre -10 V / +10 V");
        // The live tick goes on while the dialog is shown.
        const int64_t shown = Rig.NowUs();
        RunFor(800);
        EXPECT_FALSE(Frames(Rig, shown).empty());
        okAt = Rig.NowUs();
        dialog->OKBtn->Click();
    });
    OpenMenu();
    ASSERT_TRUE(Form1->Zero1->Visible());
    Form1->Zero1->Click();
    const std::vector<std::string> frames = Frames(Rig, okAt);
    EXPECT_EQ(frames, std::vector<std::string>(25, AirFrame));
    EXPECT_FLOAT_EQ(ChannelOffset[0], -600 * ChannelSlope[0]);
    EXPECT_EQ(Guard.Dialogs.BeepCount(), 1);
    EXPECT_TRUE(Form1->Timer->Enabled());
    RunFor(800);
    EXPECT_EQ(Form1->PanelY0->Caption(), "0,00 V");
}

TEST_F(AdjustmentsTest, ACancelledZeroChangesNothingButStillBeeps) {
    Rig.Plug(1, sim::FixtureB, sim::Generator::Dc(300));
    StartWithSensors(nullptr, &sim::FixtureB);
    const float offset = ChannelOffset[1];
    int64_t cancelAt = 0;
    TForm::SetModalDriver([&](TForm& form) {
        auto* dialog = dynamic_cast<TOKRightDlg*>(&form);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->Label1->Caption(), "Thermomètre -10 à 110 °C");
        cancelAt = Rig.NowUs();
        dialog->CancelBtn->Click();
    });
    Form1->Zero2->Click();
    EXPECT_TRUE(Frames(Rig, cancelAt).empty());
    EXPECT_EQ(ChannelOffset[1], offset);
    EXPECT_EQ(Guard.Dialogs.BeepCount(), 1);
}

struct ZeroFault {
    const char* Name;
    // Armed on the rig as "OK" is pressed.
    std::function<void(sim::SimRig&)> Arm;
    bool Measured; // the zero set
    int Readings;  // raw pair requests after "OK"
    // The one message (a part of it), none when empty.
    const char* Message;
    bool Ticking; // the live tick on afterwards
};

const ZeroFault ZeroFaults[] = {
    {"OneReadingLost",
     [](auto& rig) { rig.Faults().NoAnswer(sim::Command::AA, sim::Scope::Next()); }, true, 26, "",
     true},
    {"EveryReadingLost", [](auto& rig) { rig.Faults().NoAnswer(sim::Command::AA); }, false,
     1 + tampon::ZeroLostReadingsLimit, "le zéro n'a pas été ajusté", true},
    // The request never leaves the computer.
    {"Unplugged", [](auto& rig) { rig.Faults().DeviceGone(rig.NowUs()); }, false, 0,
     "L'interface de mesure ne répond plus.", false},
};

void PrintTo(const ZeroFault& c, std::ostream* os) {
    *os << c.Name;
}

class ZeroFaultTest : public AdjustmentsTest, public ::testing::WithParamInterface<ZeroFault> {};

// A lost reading is read again; "ne répond plus" only once the interface has
// stopped answering, told once, and the live tick then stays off.
TEST_P(ZeroFaultTest, ALostReadingIsReadAgainAndASilentInterfaceToldOnce) {
    const ZeroFault& row = GetParam();
    Rig.Plug(0, sim::FixtureA, sim::Generator::Dc(600));
    StartWithSensors(&sim::FixtureA, nullptr);
    RunFor(800);
    const float offset = ChannelOffset[0];
    int64_t okAt = 0;
    TForm::SetModalDriver([&](TForm& form) {
        auto* dialog = dynamic_cast<TOKRightDlg*>(&form);
        ASSERT_NE(dialog, nullptr);
        row.Arm(Rig);
        okAt = Rig.NowUs();
        dialog->OKBtn->Click();
    });
    const bool told = *row.Message != '\0';
    if (told)
        Guard.Dialogs.Answer(platform::ModalResult::Ok, row.Message);
    Form1->Zero1->Click();
    int readings = 0;
    for (const std::string& frame : Frames(Rig, okAt))
        readings += frame == AirFrame ? 1 : 0;
    EXPECT_EQ(readings, row.Readings);
    EXPECT_EQ(ChannelOffset[0], row.Measured ? -600 * ChannelSlope[0] : offset);
    ASSERT_EQ(Messages().size(), told ? 1u : 0u);
    if (told) {
        EXPECT_EQ(Messages()[0].Type, platform::MsgType::Warning);
    }
    EXPECT_EQ(Form1->Timer->Enabled(), row.Ticking);
    RunFor(1600);
    EXPECT_EQ(Messages().size(), told ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Readings, ZeroFaultTest, ::testing::ValuesIn(ZeroFaults),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------- oxygen dialog

// "%": air and pure dioxygen, air checked and the reference panel in place
// of the temperature group. "mg/L": only the water button, checked, with the
// temperature group. "OK" is off until "VALIDER" each time; the raw count
// shows every 300 ms while the live tick is off.
TEST_F(AdjustmentsTest, OxygenDialogFollowsTheProbeUnit) {
    struct Seen {
        bool Air, Pure, Water, AirChecked, WaterChecked, PanelShown, GroupShown, Ok;
        std::string Panel;
    };
    const struct {
        const sim::MemoryImage* Probe;
        Seen Expected;
    } cases[] = {
        {&sim::FixtureC, {true, true, false, true, false, true, false, false, "20,9%"}},
        {&sim::FixtureM, {false, false, true, false, true, false, true, false, ""}},
    };
    for (const auto& c : cases) {
        Rig.Plug(1, *c.Probe, sim::Generator::Dc(640));
        if (!Form1)
            StartWithSensors(&sim::FixtureB, nullptr);
        RunFor(800);
        Seen seen{};
        WithOxygenDialog([&](TOKRightDlg2& dialog) {
            EXPECT_EQ(dialog.Caption(), "Etalonnage de l'oxymètre ");
            EXPECT_EQ(dialog.LabelChoix->Caption(), "---");
            seen = {dialog.RadioButtonAir->Enabled(),
                    dialog.RadioButtonO2pur->Enabled(),
                    dialog.RadioButtonEau->Enabled(),
                    dialog.RadioButtonAir->Checked(),
                    dialog.RadioButtonEau->Checked(),
                    dialog.Panel1->Visible(),
                    dialog.GroupBox2->Visible(),
                    dialog.OKBtn->Enabled(),
                    dialog.Panel1->Visible() ? dialog.Panel1->Caption() : ""};
            const int64_t shown = Rig.NowUs();
            RunFor(650);
            EXPECT_EQ(Frames(Rig, shown), std::vector<std::string>(2, AirFrame));
            EXPECT_EQ(dialog.LabelEtal->Caption(), "640");
            EXPECT_FALSE(Form1->Timer->Enabled());
            dialog.Button1->Click();
            EXPECT_EQ(dialog.LabelChoix->Caption(), "640");
            EXPECT_TRUE(dialog.OKBtn->Enabled());
            dialog.CancelBtn->Click();
        });
        OpenMenu();
        Form1->EtalonOxy2->Click();
        const Seen& e = c.Expected;
        EXPECT_EQ(seen.Air, e.Air);
        EXPECT_EQ(seen.Pure, e.Pure);
        EXPECT_EQ(seen.Water, e.Water);
        EXPECT_EQ(seen.AirChecked, e.AirChecked);
        EXPECT_EQ(seen.WaterChecked, e.WaterChecked);
        EXPECT_EQ(seen.PanelShown, e.PanelShown);
        EXPECT_EQ(seen.GroupShown, e.GroupShown);
        EXPECT_EQ(seen.Ok, e.Ok);
        EXPECT_EQ(seen.Panel, e.Panel);
        // Cancelled: the memory as it was, the live tick on again, the
        // dialog's timer off.
        EXPECT_EQ(Rig.Memory(1), *c.Probe);
        EXPECT_TRUE(Form1->Timer->Enabled());
        EXPECT_FALSE(Oxym::OKRightDlg2->TimerOxym->Enabled());
    }
}

// ---------------------------------------------------------- calibrations

// Air validated at count 700 on fixture C: the memory becomes fixture C2,
// the new line and range top apply at once, and once the live tick has read
// the probe again the display reads 20,9 %.
TEST_F(AdjustmentsTest, AirAt700WritesTheNewPointAndTheDisplayReads209) {
    StartWithProbe(sim::FixtureC, 700);
    Form1->SelectedSeries = 2;
    WithOxygenDialog([&](TOKRightDlg2& dialog) {
        dialog.RadioButtonO2pur->SetChecked(true);
        EXPECT_EQ(dialog.Panel1->Caption(), "100 %");
        dialog.RadioButtonAir->SetChecked(true);
        EXPECT_EQ(dialog.Panel1->Caption(), "20,9 %");
        RunFor(300);
        dialog.Button1->Click();
        dialog.OKBtn->Click();
    });
    Form1->EtalonOxy2->Click();
    EXPECT_EQ(Rig.Memory(1), sim::FixtureC2);
    EXPECT_EQ(ChannelSlope[1], 20.9f / 700.0f);
    EXPECT_EQ(ChannelOffset[1], 0.0f);
    EXPECT_EQ(RangeHigh[1], 30.0f);
    for (int s = 0; s < workbench::MaxSeries; ++s)
        EXPECT_EQ(MeasurementRecord.SensorMax[s][1], 30.0f) << s;
    EXPECT_EQ(MeasurementRecord.DisplayMax[1][1], 30.0f);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Guard.Dialogs.BeepCount(), 0);
    RunFor(800);
    EXPECT_EQ(Form1->PanelY1->Caption(), "20,9 %");
    EXPECT_NEAR(ChannelSlope[1], 0.0298571438, 1e-9);
}

// Pure dioxygen on the percent probe with series 2 selected: the reference
// written is 100 % with the range top 103, which series 2's display takes.
// Made with the live tick off, the calibration leaves it off.
TEST_F(AdjustmentsTest, PureOxygenWrites100AndRangeTop103) {
    StartWithProbe(sim::FixtureC, 700);
    Form1->SelectedSeries = 2;
    const float series1Top = MeasurementRecord.DisplayMax[0][1];
    ASSERT_NE(series1Top, 103.0f);
    Form1->Timer->SetEnabled(false);
    WithOxygenDialog([&](TOKRightDlg2& dialog) {
        dialog.RadioButtonO2pur->SetChecked(true);
        dialog.Button1->Click();
        dialog.OKBtn->Click();
    });
    Form1->EtalonOxy2->Click();
    const sim::MemoryImage& memory = Rig.Memory(1);
    EXPECT_EQ(MemoryText(memory, 39, 42), "02BC");
    EXPECT_EQ(MemoryText(memory, 43, 54), std::string("1,000E+002\0\0", 12));
    EXPECT_EQ(MemoryText(memory, 67, 78), std::string("1,030E+002\0\0", 12));
    EXPECT_EQ(RangeHigh[1], 103.0f);
    EXPECT_EQ(ChannelSlope[1], 100.0f / 700.0f);
    EXPECT_EQ(MeasurementRecord.DisplayMax[1][1], 103.0f);
    EXPECT_EQ(MeasurementRecord.DisplayMax[0][1], series1Top);
    EXPECT_FALSE(Form1->Timer->Enabled());
}

// Water at 25 degrees on the mg/L probe: the temperature set with the
// up-down's arrows shows its concentration, and the reference written is
// 8.11 mg/L with the range top 15.
TEST_F(AdjustmentsTest, WaterAt25DegreesWrites811AndRangeTop15) {
    StartWithProbe(sim::FixtureM, 700);
    WithOxygenDialog([&](TOKRightDlg2& dialog) {
        EXPECT_EQ(dialog.Edit1->Text(), "20");
        for (int i = 0; i < 5; ++i)
            QTest::mouseClick(dialog.UpDown1->ArrowButton(btNext), Qt::LeftButton);
        EXPECT_EQ(dialog.Edit1->Text(), "25");
        EXPECT_EQ(dialog.LabelConcentration->Caption(), "8,11 mg/L ");
        dialog.Button1->Click();
        dialog.OKBtn->Click();
    });
    Form1->EtalonOxy2->Click();
    const sim::MemoryImage& memory = Rig.Memory(1);
    EXPECT_EQ(MemoryText(memory, 39, 42), "02BC");
    EXPECT_EQ(MemoryText(memory, 43, 54), std::string("8,110E+000\0\0", 12));
    EXPECT_EQ(MemoryText(memory, 67, 78), std::string("1,500E+001\0\0", 12));
    EXPECT_EQ(MemoryText(memory, 1, 38), MemoryText(sim::FixtureM, 1, 38));
    EXPECT_EQ(RangeHigh[1], 15.0f);
    EXPECT_EQ(ChannelSlope[1], 8.11f / 700.0f);
}

// A count equal to the low point's gives no line: refused with a message
// before anything is written; the probe keeps its calibration.
TEST_F(AdjustmentsTest, ACountOnTheLowPointIsRefusedBeforeWriting) {
    StartWithProbe(sim::FixtureC, 0);
    const float slope = ChannelSlope[1];
    WithOxygenDialog([&](TOKRightDlg2& dialog) {
        dialog.Button1->Click();
        EXPECT_EQ(dialog.LabelChoix->Caption(), "0");
        dialog.OKBtn->Click();
    });
    Guard.Dialogs.Answer(platform::ModalResult::Ok, "point d'étalonnage bas");
    const int64_t start = Rig.NowUs();
    Form1->EtalonOxy2->Click();
    for (const std::string& frame : Frames(Rig, start))
        EXPECT_EQ(frame.find("E6"), std::string::npos) << frame;
    EXPECT_EQ(Rig.Memory(1), sim::FixtureC);
    EXPECT_EQ(ChannelSlope[1], slope);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Type, platform::MsgType::Warning);
    EXPECT_TRUE(Form1->Timer->Enabled());
}

// --------------------------------------------------- calibration failures

// What the probe's memory holds after a calibration.
enum class Held {
    New,      // fixture C2, the air calibration at 700 whole
    Previous, // fixture C as it was
    Mixed,    // new bytes up to some position, the previous ones after it
};

using RefuseRule = std::function<bool(int position, uint8_t value)>;

// Writes to `position` refused `times` times.
RefuseRule RefusedAt(int position, int times) {
    return [position, times](int p, uint8_t) mutable { return p == position && times-- > 0; };
}
constexpr int ForEver = 1000;
// Every write from the nth on refused: a memory that stops taking writes.
RefuseRule RefusedFromWrite(int n) {
    return [n, count = 0](int, uint8_t) mutable { return ++count >= n; };
}

struct CalibrationFault {
    const char* Name;
    // Armed on the rig as "OK" is pressed at okAt.
    std::function<void(sim::SimRig&, int64_t okAt)> Arm;
    Held Memory;
    int Writes; // write frames sent to the probe
    // The one message: a part of its text and its type.
    const char* Message;
    platform::MsgType Type;
    // The live display once the live tick has read the probe again.
    const char* LiveText;
    // What the message tells the user to do, if anything.
    const char* Advice = nullptr;
};

void Refuse(sim::SimRig& rig, RefuseRule rule) {
    rig.Device().Slot(1).RefuseWrite = std::move(rule);
}

constexpr const char* NewHeld = "a enregistré le nouvel étalonnage";
constexpr const char* PreviousKept = "garde son étalonnage précédent";
constexpr auto Information = platform::MsgType::Information;
constexpr auto Warning = platform::MsgType::Warning;

// Positions 39-42 are the 1st to 4th writes, 48 the 10th, 78 the 28th. Fixture
// C's own count field "02A0" shares its first two bytes with the new "02BC".
const CalibrationFault CalibrationFaults[] = {
    {"FirstByteRefusedOnce", [](auto& rig, auto) { Refuse(rig, RefusedAt(39, 1)); }, Held::New, 29,
     NewHeld, Information, "20,9 %"},
    {"MidFieldByteRefusedOnce", [](auto& rig, auto) { Refuse(rig, RefusedAt(48, 1)); }, Held::New,
     29, NewHeld, Information, "20,9 %"},
    {"LastByteRefusedOnce", [](auto& rig, auto) { Refuse(rig, RefusedAt(78, 1)); }, Held::New, 29,
     NewHeld, Information, "20,9 %"},
    {"FirstByteUnansweredOnce",
     [](auto& rig, auto) { rig.Faults().NoAnswer(sim::Command::E6, sim::Scope::Next()); },
     Held::New, 29, NewHeld, Information, "20,9 %"},
    {"FirstByteRefusedForEver", [](auto& rig, auto) { Refuse(rig, RefusedAt(39, ForEver)); },
     Held::Previous, 3, PreviousKept, Warning, "21,8 %"},
    // 9 written, 3 tries of the 10th, then the 7 changed bytes put back;
    // 27 written, 3 tries of the 28th, then the 25 changed bytes put back.
    {"MidFieldByteRefusedForEver", [](auto& rig, auto) { Refuse(rig, RefusedAt(48, ForEver)); },
     Held::Previous, 19, PreviousKept, Warning, "21,8 %"},
    {"LastByteRefusedForEver", [](auto& rig, auto) { Refuse(rig, RefusedAt(78, ForEver)); },
     Held::Previous, 55, PreviousKept, Warning, "21,8 %"},
    // "02B0" stays: 3 tries of the 4th byte, 3 to put the 3rd back.
    {"WritesRefusedFromTheFourthOn", [](auto& rig, auto) { Refuse(rig, RefusedFromWrite(4)); },
     Held::Mixed, 9, "ni le nouvel étalonnage, ni le précédent", Warning, "21,3 %",
     "Il faut étalonner l'oxymètre de nouveau : vérifiez son branchement, puis choisissez « "
     "Etalonner oxymètre »"},
    // The value field left half written cannot be read: the probe reads raw
    // counts until it is calibrated again (10 written, 3 tries of the 11th,
    // 3 tries of each of the 8 changed bytes to put back).
    {"WritesRefusedFromMidFieldOn", [](auto& rig, auto) { Refuse(rig, RefusedFromWrite(11)); },
     Held::Mixed, 37, "ni le nouvel étalonnage, ni le précédent", Warning, "700 ",
     "Il faut étalonner l'oxymètre de nouveau : vérifiez son branchement, puis choisissez « "
     "Etalonner oxymètre »"},
    {"EveryWriteCutShort", [](auto& rig, auto) { rig.Faults().ShortWrite(2, sim::Command::E6); },
     Held::Previous, 3, PreviousKept, Warning, "21,8 %"},
    // The three read-backs lost: what the probe holds is not known when it is told.
    {"ReadBackLost",
     [](auto& rig, auto) { rig.Faults().NoAnswer(sim::Command::EE, sim::Scope::Next(3)); },
     Held::New, 28, "n'a pas pu être relue", Warning, "20,9 %"},
    {"WriteProtectedSilently",
     [](auto& rig, auto) { rig.Faults().WriteProtect(sim::WriteProtectMode::Silent); },
     Held::Previous, 28, "protégée en écriture", Warning, "21,8 %"},
    {"UnpluggedMidWay", [](auto& rig, auto okAt) { rig.Faults().DeviceGone(okAt + 60000); },
     Held::Mixed, 12, "L'interface de mesure ne répond plus.", Warning, ""},
};

void PrintTo(const CalibrationFault& c, std::ostream* os) {
    *os << c.Name;
}

class CalibrationFaultTest : public AdjustmentsTest,
                             public ::testing::WithParamInterface<CalibrationFault> {};

// Air validated at 700 on fixture C while the write fails as the row says:
// the memory holds one calibration whole, or is told to be calibrated again;
// one message says which; the window uses what the probe holds.
TEST_P(CalibrationFaultTest, TheProbeHoldsOneCalibrationWholeAndOneMessageSaysWhich) {
    const CalibrationFault& row = GetParam();
    StartWithProbe(sim::FixtureC, 700);
    RunFor(800);
    ASSERT_EQ(Form1->PanelY1->Caption(), "21,8 %");
    const float previousSlope = ChannelSlope[1];
    WithOxygenDialog([&](TOKRightDlg2& dialog) {
        dialog.Button1->Click();
        row.Arm(Rig, Rig.NowUs());
        dialog.OKBtn->Click();
    });
    Guard.Dialogs.Answer(platform::ModalResult::Ok, row.Message);
    const int64_t start = Rig.NowUs();
    Form1->EtalonOxy2->Click();

    int writes = 0;
    for (const std::string& frame : Frames(Rig, start))
        writes += frame.rfind("03 E6", 0) == 0 ? 1 : 0;
    EXPECT_EQ(writes, row.Writes);
    const sim::MemoryImage& memory = Rig.Memory(1);
    switch (row.Memory) {
    case Held::New:
        EXPECT_EQ(memory, sim::FixtureC2);
        // Applied at once, or read from the memory (the last bit may differ).
        EXPECT_FLOAT_EQ(ChannelSlope[1], 20.9f / 700.0f);
        EXPECT_EQ(RangeHigh[1], 30.0f);
        break;
    case Held::Previous:
        EXPECT_EQ(memory, sim::FixtureC);
        EXPECT_EQ(ChannelSlope[1], previousSlope);
        break;
    case Held::Mixed: {
        // Each byte either new or previous, the new ones first, and neither
        // calibration whole.
        EXPECT_NE(memory, sim::FixtureC);
        EXPECT_NE(memory, sim::FixtureC2);
        size_t first = 0;
        while (first < sim::MemorySize && memory[first] == sim::FixtureC2[first])
            ++first;
        for (size_t i = first; i < sim::MemorySize; ++i)
            EXPECT_EQ(memory[i], sim::FixtureC[i]) << "position " << i + 1;
        break;
    }
    }
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].Text.find(row.Message), std::string::npos) << Messages()[0].Text;
    EXPECT_EQ(Messages()[0].Type, row.Type);
    if (row.Advice) {
        EXPECT_NE(Messages()[0].Text.find(row.Advice), std::string::npos);
    }

    // The live tick goes on, but after the interface's silence; nothing more is told.
    const bool silent = std::string(row.LiveText).empty();
    EXPECT_EQ(Form1->Timer->Enabled(), !silent);
    RunFor(1600);
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Form1->PanelY1->Caption(), row.LiveText);
}

// A probe whose calibration was left unreadable (its memory stopped taking
// writes mid-way) reads raw counts, but it is still offered the oxygen
// calibration, with its own unit, and a calibration once the memory takes
// writes again makes it whole.
TEST_F(AdjustmentsTest, AProbeLeftUnreadableCanBeCalibratedAgain) {
    StartWithProbe(sim::FixtureC, 700);
    auto calibrateAirAt700 = [&] {
        WithOxygenDialog([&](TOKRightDlg2& dialog) {
            EXPECT_TRUE(dialog.RadioButtonAir->Enabled());
            EXPECT_TRUE(dialog.RadioButtonAir->Checked());
            EXPECT_FALSE(dialog.RadioButtonEau->Enabled());
            dialog.Button1->Click();
            dialog.OKBtn->Click();
        });
        OpenMenu();
        ASSERT_TRUE(Form1->EtalonOxy2->Visible());
        EXPECT_FALSE(Form1->Zero2->Visible());
        Form1->EtalonOxy2->Click();
    };
    Refuse(Rig, RefusedFromWrite(11));
    Guard.Dialogs.Answer(platform::ModalResult::Ok, "ni le précédent");
    calibrateAirAt700();
    RunFor(800);
    ASSERT_EQ(Form1->PanelY1->Caption(), "700 ");
    EXPECT_FALSE(SensorCalibrated[1]);
    const sim::MemoryImage unreadable = Rig.Memory(1);

    // Refused again: what it keeps is no calibration to speak of.
    Refuse(Rig, RefusedAt(39, ForEver));
    Guard.Dialogs.Answer(platform::ModalResult::Ok,
                         "a refusé le nouvel étalonnage.\r\nIl faut étalonner l'oxymètre");
    calibrateAirAt700();
    EXPECT_EQ(Rig.Memory(1), unreadable);

    Refuse(Rig, nullptr);
    calibrateAirAt700();
    EXPECT_EQ(Rig.Memory(1), sim::FixtureC2);
    RunFor(800);
    EXPECT_EQ(Form1->PanelY1->Caption(), "20,9 %");
    EXPECT_EQ(Messages().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Writes, CalibrationFaultTest, ::testing::ValuesIn(CalibrationFaults),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace wbtest
