// A measurement started once the interface answers again after a silence of
// the idle window: it converts with the sensors actually plugged in, as the
// same measurement taken before the silence (values and series headers), and
// it is kept afterwards; with another sensor or none it does not start.
#include "AcquisitionFixture.h"

#include <functional>
#include <string>

using namespace tampon;
using namespace kvel1;

namespace acqtest {
namespace {

using platform::ModalResult;

std::vector<std::string> Texts(const std::vector<platform::MessageRequest>& boxes) {
    std::vector<std::string> texts;
    for (const auto& box : boxes)
        texts.push_back(box.Text);
    return texts;
}

template <std::size_t N> std::string TextOf(const workbench::ShortString<N>& s) {
    return std::string(s.Text, s.Length);
}

// One block, "arrêt auto".
void OneBlock() {
    Form1->CBmonoCoup->SetChecked(true);
    ASSERT_TRUE(Form1->ActionNouvelleMesure->Enabled());
    Form1->ActionNouvelleMesure->Execute();
}

// Ten points at "1 s", "arrêt auto".
void TenTimedPoints() {
    Form1->NbMesures->SetValue(10);
    Form1->CBmonoCoup->SetChecked(true);
    ASSERT_TRUE(Form1->ActionNouvelleMesure->Enabled());
    Form1->ActionNouvelleMesure->Execute();
    ASSERT_TRUE(RunUntil([] { return Form1->AcqState == 0; }, 15'000));
}

// Manual XY: the second means shown validated, then "Fin".
void OneManualPoint() {
    int round = 0;
    TTimer rounds;
    rounds.SetInterval(1);
    rounds.OnTimer = [&round] {
        if (++round == 2)
            QTest::keyClick(Form1, Qt::Key_Space);
        else if (round == 3)
            Form1->ActionFinMesures->Execute();
    };
    rounds.SetEnabled(true);
    ASSERT_TRUE(Form1->ActionNouvelleMesure->Enabled());
    Form1->ActionNouvelleMesure->Execute();
    ASSERT_EQ(MeasurementRecord.XYPointCount[MeasurementRecord.SeriesCount - 1], 1);
}

struct AfterSilenceCase {
    const char* Name;
    const char* Mode;
    int Row; // interval chosen; -1: the mode's own
    // Takes one measurement in a new series and returns once it ended.
    std::function<void()> Measure;
};
void PrintTo(const AfterSilenceCase& c, std::ostream* os) {
    *os << c.Name;
}

class AfterSilenceTest : public AcquisitionTest {
protected:
    // A voltmeter reading 5,01 V on channel 0, a thermometer on channel 1.
    void StartWithVoltsAndDegrees() {
        StartWithSensors(&sim::FixtureA, &sim::FixtureB);
        Rig.SetGenerator(0, sim::Generator::Dc(768));
        Rig.SetGenerator(1, sim::Generator::Dc(300));
        RunFor(750);
    }

    // The idle window's interface stops answering for ms: the live tick
    // tells it once.
    void GoSilent(int64_t ms) {
        Rig.Faults().NoAnswer(sim::Command::Any,
                              sim::Scope::Window(Rig.NowUs(), Rig.NowUs() + sim::Ms(ms)));
        Guard.Dialogs.Answer(ModalResult::Ok, InterfaceSilentText);
        RunFor(12'000);
        ASSERT_EQ(Texts(Messages()), std::vector<std::string>{InterfaceSilentText});
        ASSERT_TRUE(InterfaceSilent());
    }

    // Series s (from 1) as the user reads it: its headers (when asked) and
    // values.
    static std::vector<std::string> Seen(int s, bool headers = true) {
        const workbench::MeasurementSet& r = MeasurementRecord;
        const int i = s - 1;
        std::vector<std::string> seen;
        for (int c = 0; c < workbench::ChannelCount; ++c) {
            if (headers)
                seen.push_back(TextOf(r.SeriesUnit[i][c]) + " | " + TextOf(r.SeriesLabel[i][c]) +
                               " | " + std::to_string(r.SeriesDecimals[i][c]) + " | " +
                               std::to_string(r.SensorMin[i][c]) + " .. " +
                               std::to_string(r.SensorMax[i][c]));
            for (int k = 0; k < r.PointCount[i]; ++k)
                seen.push_back("point " + std::to_string(k + 1) + ": " +
                               std::to_string(r.PointValue[i][c][k]));
        }
        for (int k = 0; k < r.XYPointCount[i]; ++k)
            seen.push_back("manual " + std::to_string(k + 1) + ": " +
                           std::to_string(r.ManualY1[i][k]) + ", " +
                           std::to_string(r.ManualY2[i][k]));
        return seen;
    }
};

class SilenceThenMeasurementTest : public AfterSilenceTest,
                                   public ::testing::WithParamInterface<AfterSilenceCase> {};

TEST_P(SilenceThenMeasurementTest, ConvertsWithThePluggedSensorsAndKeepsTheSeries) {
    const AfterSilenceCase& c = GetParam();
    StartWithVoltsAndDegrees();
    const std::vector<std::string> liveBefore{Form1->PanelY0->Caption(), Form1->PanelY1->Caption()};
    ASSERT_NE(liveBefore[0], "");
    ChooseMode(c.Mode);
    if (c.Row >= 0)
        ChooseInterval(c.Row);

    // Series 1: the measurement while the interface answers.
    c.Measure();
    ASSERT_EQ(Form1->AcqState, 0);
    const std::vector<std::string> before = Seen(1);
    ASSERT_GT(before.size(), 2u);
    RunFor(1500);

    GoSilent(10'000);

    // Series 2: the same measurement once it answers again.
    ASSERT_EQ(Form1->RGVoie->Items[Form1->RGVoie->ItemIndex()], c.Mode);
    c.Measure();
    ASSERT_EQ(Form1->AcqState, 0);
    EXPECT_EQ(Seen(2), before);

    // The idle window goes on with its live values; the series stays.
    RunFor(1500);
    EXPECT_EQ(Seen(2), before);
    EXPECT_EQ(MeasurementRecord.SeriesCount, 2);
    EXPECT_EQ((std::vector<std::string>{Form1->PanelY0->Caption(), Form1->PanelY1->Caption()}),
              liveBefore);
    EXPECT_EQ(Texts(Messages()), std::vector<std::string>{InterfaceSilentText});
}

INSTANTIATE_TEST_SUITE_P(Measurements, SilenceThenMeasurementTest,
                         ::testing::Values(AfterSilenceCase{"BlockYY", "YY", 2, OneBlock},
                                           AfterSilenceCase{"TimedY1", "Y1", 12, TenTimedPoints},
                                           AfterSilenceCase{"ManualXY", "man.", -1,
                                                            OneManualPoint}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The sensors are not those of before the silence, or the interface is still
// silent, when the user starts a YY block: nothing is measured with the
// former sensors' settings. Another sensor or none: the window is given back
// to the detection, as when the live tick sees a change; still silent: told
// once more. Either way the series measured before is kept.

struct ChangedCase {
    const char* Name;
    std::function<void(sim::SimRig&)> Change; // while the interface is silent
    int64_t SilentMs;
    std::vector<std::string> Items; // "Voie" afterwards; empty: still silent
};
void PrintTo(const ChangedCase& c, std::ostream* os) {
    *os << c.Name;
}

class ChangedDuringSilenceTest : public AfterSilenceTest,
                                 public ::testing::WithParamInterface<ChangedCase> {};

TEST_P(ChangedDuringSilenceTest, StartsNothingWithTheFormerSensorsAndKeepsTheSeries) {
    const ChangedCase& c = GetParam();
    StartWithVoltsAndDegrees();
    ChooseMode("YY");
    OneBlock();
    // Its values are kept; its headers follow the sensors as after any
    // detection.
    const std::vector<std::string> before = Seen(1, false);
    ASSERT_EQ(MeasurementRecord.PointCount[0], 95);
    RunFor(1500);
    const std::string caption = Form1->Caption();

    GoSilent(c.SilentMs);
    c.Change(Rig);

    const bool stillSilent = c.Items.empty();
    if (stillSilent)
        Guard.Dialogs.Answer(ModalResult::Ok, InterfaceSilentText);
    const int64_t start = Rig.NowUs();
    OneBlock();
    EXPECT_TRUE(BlockFrames(start).empty());
    EXPECT_EQ(Form1->AcqState, 0);
    EXPECT_EQ(Form1->Acquiring, 0);
    EXPECT_FALSE(Form1->ActionFinMesures->Enabled());
    EXPECT_EQ(Seen(1, false), before);
    EXPECT_EQ(MeasurementRecord.PointCount[1], 0);
    if (stillSilent) {
        EXPECT_EQ(Texts(Messages()),
                  (std::vector<std::string>{InterfaceSilentText, InterfaceSilentText}));
        EXPECT_FALSE(Form1->Timer->Enabled());
        EXPECT_EQ(Form1->Caption(), caption);
        return;
    }
    EXPECT_EQ(Texts(Messages()), std::vector<std::string>{InterfaceSilentText});
    EXPECT_NE(Form1->Caption(), caption);
    EXPECT_EQ(Form1->RGVoie->Items.Items(), c.Items);
    EXPECT_TRUE(Form1->ActionNouvelleMesure->Enabled());

    // The live display goes on with the sensors now plugged in.
    RunFor(1500);
    EXPECT_TRUE(Form1->Timer->Enabled());
    EXPECT_EQ(Form1->PanelY0->Caption(), "5,01 V");
    EXPECT_EQ(Seen(1, false), before);
    EXPECT_EQ(Texts(Messages()), std::vector<std::string>{InterfaceSilentText});
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedDuringSilenceTest,
    ::testing::Values(
        ChangedCase{"SensorReplaced",
                    [](sim::SimRig& rig) { rig.Replace(1, sim::FixtureA); },
                    10'000,
                    {"Y1", "Y2", "YY", "XY", "man."}},
        ChangedCase{"SensorUnplugged", [](sim::SimRig& rig) { rig.Unplug(1); }, 10'000, {"Y1"}},
        ChangedCase{"StillSilent", [](sim::SimRig&) {}, 60'000, {}}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace acqtest
