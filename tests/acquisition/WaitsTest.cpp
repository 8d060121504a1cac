// The window during the link's waits, whoever waits: repainted, the wait
// cursor after a moment, the program's timers held, the controls that only
// change what is drawn acting at once, the measurement's settings taken at
// once and acted on after the wait, every other click held until it is over.
#include "AcquisitionFixture.h"
#include "Oxym.h"
#include "graph/SeriesStyle.h"
#include "zero.h"

#include <QAbstractItemView>
#include <QGuiApplication>

using namespace tampon;
using namespace kvel1;

namespace acqtest {
namespace {

bool WaitCursorShown() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

void Click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton);
}

QWidget* ButtonOf(TActionToolBar* bar, TAction* action) {
    return bar->ButtonFor(action);
}

// ------------------------------------------------- long waits outside loops

struct LongWaitCase {
    const char* Name;
    // Arms the fault (then `armed`) and does what waits long on the
    // interface; returns once it is over.
    std::function<void(sim::SimRig& rig, const std::function<void()>& armed)> Run;
};

class LongWaitTest : public AcquisitionTest, public ::testing::WithParamInterface<LongWaitCase> {};

// Late answers (each within its bound: nothing fails) make the exchanges of
// the case wait more than a second in a row.
TEST_P(LongWaitTest, TheWindowLivesAndOtherClicksWaitForTheEnd) {
    // What the user does and sees during the wait, looked at every 50 ms
    // from inside it.
    int64_t firstUs = -1;
    int64_t lookedUs = -1;
    int paintsLater = 0;
    bool cursorEarly = true;
    bool cursorLater = false;
    float topBefore = 0;
    float topAfterClick = 0;
    size_t opensDuringWait = 99;
    int64_t lastInWaitUs = -1;
    std::unique_ptr<PaintCounter> paints;
    TTimer look;
    look.FiresDuringWaits = true;
    look.SetInterval(50);
    look.SetEnabled(false);
    look.OnTimer = [&] {
        if (!Form1 || !ExchangeUnderWay())
            return;
        const int64_t now = Rig.NowUs();
        lastInWaitUs = now;
        if (firstUs < 0) {
            firstUs = now;
            paints = std::make_unique<PaintCounter>(Form1->PaintBox1);
            cursorEarly = WaitCursorShown();
            // "Lire" waits for the end; a range button acts at once.
            Click(ButtonOf(Form1->ActionToolBar1, Form1->ActionLire));
            topBefore = MeasurementRecord.DisplayMax[0][0];
            Click(Form1->SBmax0->DownButton());
            topAfterClick = MeasurementRecord.DisplayMax[0][0];
            Form1->SetBounds(Form1->Left(), Form1->Top(), Form1->Width() + 60,
                             Form1->Height() + 40);
            return;
        }
        if (lookedUs < 0 && now - firstUs >= 700'000) {
            lookedUs = now;
            paintsLater = paints->Count;
            cursorLater = WaitCursorShown();
            opensDuringWait = 0;
            for (const platform::DialogRecord& r : Guard.Dialogs.Records())
                opensDuringWait += r.What == platform::DialogRecord::Kind::OpenFile ? 1 : 0;
        }
    };
    // A tick of the program's own: never inside the wait.
    bool tickedInsideWait = false;
    TTimer tick;
    tick.SetInterval(30);
    tick.OnTimer = [&] { tickedInsideWait = tickedInsideWait || ExchangeUnderWay(); };
    Guard.Dialogs.AnswerOpen(""); // the held "Lire", cancelled
    // An oxygen probe on channel 1 whose input reads 700.
    Rig.Plug(1, sim::FixtureC, sim::Generator::Dc(700));
    StartWithSensors(&sim::FixtureA, nullptr);
    RunFor(800);

    GetParam().Run(Rig, [&look] { look.SetEnabled(true); });
    RunFor(100);

    ASSERT_GE(firstUs, 0) << "no long wait";
    ASSERT_GE(lookedUs, 0) << "the wait ended within 700 ms";
    EXPECT_GT(paintsLater, 0) << "repainted inside the wait";
    EXPECT_FALSE(cursorEarly);
    EXPECT_TRUE(cursorLater) << "the wait cursor after a moment";
    EXPECT_FALSE(WaitCursorShown()) << "and gone after the wait";
    EXPECT_FALSE(tickedInsideWait);
    EXPECT_LT(topAfterClick, topBefore) << "the range button acted inside the wait";
    EXPECT_EQ(opensDuringWait, 0u) << "\"Lire\" started nothing inside the wait";
    // Once the wait was over, "Lire" acted, once.
    std::vector<int64_t> opens;
    for (const platform::DialogRecord& r : Guard.Dialogs.Records())
        if (r.What == platform::DialogRecord::Kind::OpenFile)
            opens.push_back(r.TimeUs);
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_GT(opens[0], lastInWaitUs);
    EXPECT_TRUE(Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Waits, LongWaitTest,
    ::testing::Values(LongWaitCase{"ZeroAdjustment",
                                   [](sim::SimRig& rig, const std::function<void()>& armed) {
                                       TForm::SetModalDriver([&](TForm& form) {
                                           auto* dialog = dynamic_cast<zero::TOKRightDlg*>(&form);
                                           ASSERT_NE(dialog, nullptr);
                                           rig.Faults().LateAnswer(400, sim::Command::AA,
                                                                   sim::Scope::Next(3));
                                           armed();
                                           dialog->OKBtn->Click();
                                       });
                                       Form1->Zero1->Click();
                                   }},
                      LongWaitCase{"ProbeCalibrationWrites",
                                   [](sim::SimRig& rig, const std::function<void()>& armed) {
                                       TForm::SetModalDriver([&](TForm& form) {
                                           auto* dialog = dynamic_cast<Oxym::TOKRightDlg2*>(&form);
                                           ASSERT_NE(dialog, nullptr);
                                           RunFor(300);
                                           dialog->Button1->Click();
                                           rig.Faults().LateAnswer(400, sim::Command::E6,
                                                                   sim::Scope::Next(3));
                                           armed();
                                           dialog->OKBtn->Click();
                                       });
                                       Form1->EtalonOxy2->Click();
                                   }},
                      LongWaitCase{"LiveTickAndSensorDetection",
                                   [](sim::SimRig& rig, const std::function<void()>& armed) {
                                       // The tick reads the memories late, sees a new
                                       // sensor and detects both channels again.
                                       rig.Faults().LateAnswer(1000, sim::Command::EE,
                                                               sim::Scope::Next(4));
                                       rig.Replace(1, sim::FixtureA);
                                       armed();
                                       RunFor(3000);
                                   }}),
    [](const auto& info) { return std::string(info.param.Name); });

// ------------------------------------------------ drawing controls in loops

struct DrawingClickCase {
    const char* Name;
    int Row;    // a block row, 1 ms to 20 ms
    bool Range; // the top's down half of channel 0 (else "Point +")
};

class DrawingClicksTest : public AcquisitionTest,
                          public ::testing::WithParamInterface<DrawingClickCase> {};

// Clicks 80 ms apart during a block loop (eight on the range button, three
// on "Point +"): each one is one step, taken at once, also inside the link's
// waits, and the rounds after them draw it.
TEST_P(DrawingClicksTest, EveryClickActsOnce) {
    const DrawingClickCase& c = GetParam();
    StartWithSensors(&sim::FixtureA, nullptr);
    ChooseInterval(c.Row);
    const int clicks = c.Range ? 8 : 3;
    auto value = [&c] {
        return c.Range ? MeasurementRecord.DisplayMax[0][0]
                       : static_cast<float>(Form1->Style.PointStyle[0][0].HalfHeight);
    };
    int insideWaits = 0;
    std::vector<float> afterEach;
    // From after the first round on.
    const uint32_t firstClick = 95 * static_cast<uint32_t>(workbench::TimeBaseMs[c.Row]) + 400;
    for (int i = 0; i < clicks; ++i)
        AtDuringWait(firstClick + 80 * i, [&] {
            insideWaits += ExchangeUnderWay() ? 1 : 0;
            Click(c.Range ? static_cast<QWidget*>(Form1->SBmax0->DownButton())
                          : static_cast<QWidget*>(Form1->BtPointPlus));
            afterEach.push_back(value());
        });
    // The vertical scale of each round's drawing.
    std::vector<double> scales;
    EveryRound([&](int) { scales.push_back(Form1->Graph.ScaleY[0]); });
    const uint32_t lastClick = firstClick + 80 * (clicks - 1);
    At(lastClick + 2 * (95 * static_cast<uint32_t>(workbench::TimeBaseMs[c.Row]) + 200),
       [this] { Run(Form1->ActionFinMesures); });
    if (!c.Range)
        Form1->Style.PointStyle[0][0].HalfHeight = 1; // room for three steps

    ASSERT_TRUE(Run(Form1->ActionNouvelleMesure));

    std::vector<float> expected;
    for (int i = 1; i <= clicks; ++i)
        expected.push_back(c.Range ? 10.0f - 0.5f * i : 1.0f + i);
    EXPECT_EQ(afterEach, expected);
    EXPECT_GE(insideWaits, 1) << "some clicks fell inside the waits";
    ASSERT_GE(scales.size(), 2u);
    if (c.Range) {
        EXPECT_DOUBLE_EQ(scales.back() / scales.front(), 20.0 / 16.0) << "the range drawn";
    }
    ExpectWindowGivenBack();
}

INSTANTIATE_TEST_SUITE_P(Loops, DrawingClicksTest,
                         ::testing::Values(DrawingClickCase{"RangeAtOneMs", 1, true},
                                           DrawingClickCase{"RangeAtTenMs", 4, true},
                                           DrawingClickCase{"RangeAtTwentyMs", 5, true},
                                           DrawingClickCase{"PointPlusAtTenMs", 4, false},
                                           DrawingClickCase{"PointPlusAtTwentyMs", 5, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// --------------------------------------------------- interval inside a wait

struct IntervalCase {
    const char* Name;
    int From;
    int To;
    bool ByUser; // the list opened by a click, the item chosen with the keys (else
                 // the list's own calls)
};

class IntervalInWaitTest : public AcquisitionTest,
                           public ::testing::WithParamInterface<IntervalCase> {};

// "Delta t" chosen while the loop waits for a block: the choice shows at
// once, the loop ends once that wait is over and the redo runs at the new
// interval; its blocks fill series 1.
TEST_P(IntervalInWaitTest, TakenAtOnceAndActedOnAfterTheWait) {
    const IntervalCase& c = GetParam();
    StartWithSensors(&sim::FixtureA, nullptr);
    Rig.SetGenerator(0, sim::Generator::Dc(300));
    ChooseInterval(c.From);
    bool insideWait = false;
    int shownIndex = -1;
    int usedIndex = -1;
    auto look = [&] {
        insideWait = ExchangeUnderWay();
        shownIndex = Form1->CBdelta_t->ItemIndex();
        usedIndex = Form1->TimeBaseIndex;
    };
    AtDuringWait(300, [&] {
        if (!c.ByUser) {
            ChooseInterval(c.To);
            look();
            return;
        }
        Click(Form1->CBdelta_t);
        QAbstractItemView* list = Form1->CBdelta_t->view();
        ASSERT_TRUE(list->isVisible()) << "the list opened inside the wait";
        // The list takes a release only a double-click time after it opened:
        // the item is chosen with the keys.
        for (int i = c.From; i != c.To; i += c.To > c.From ? 1 : -1)
            QTest::keyClick(list, c.To > c.From ? Qt::Key_Down : Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_Return);
        QCoreApplication::processEvents(); // the list's closing
        look();
    });
    // Also from inside a wait: a redo caught in one would never end.
    AtDuringWait(300 +
                     95 * static_cast<uint32_t>(workbench::TimeBaseMs[c.From] +
                                                workbench::TimeBaseMs[c.To]) +
                     2000,
                 [this] { Run(Form1->ActionFinMesures); });
    const int64_t start = Rig.NowUs();

    ASSERT_TRUE(Run(Form1->ActionNouvelleMesure));

    EXPECT_TRUE(insideWait);
    EXPECT_EQ(shownIndex, c.To) << "the choice shows at once";
    EXPECT_EQ(usedIndex, c.From) << "nothing restarts inside the wait";
    std::vector<BlockCodes> codes;
    for (const sim::FrameRecord& frame : BlockFrames(start))
        codes.push_back(CodesOf(frame));
    ASSERT_FALSE(codes.empty());
    size_t firstNew = 0;
    while (firstNew < codes.size() && codes[firstNew] == CodesOfRow(c.From))
        ++firstNew;
    ASSERT_LT(firstNew, codes.size());
    for (size_t i = firstNew; i < codes.size(); ++i)
        EXPECT_EQ(codes[i], CodesOfRow(c.To)) << "block " << i;
    EXPECT_GE(codes.size() - firstNew, 2u) << "the redo keeps asking";
    EXPECT_EQ(MeasurementRecord.SeriesCount, 1);
    EXPECT_EQ(MeasurementRecord.PointCount[0], 95);
    EXPECT_EQ(MeasurementRecord.DeltaTIndex, c.To);
    EXPECT_FLOAT_EQ(MeasurementRecord.PointTime[0][94],
                    static_cast<float>(94 * workbench::TimeBaseMs[c.To]));
    EXPECT_EQ(ActionsAfterWait(), 0);
    ExpectWindowGivenBack();
    EXPECT_TRUE(Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Choices, IntervalInWaitTest,
                         ::testing::Values(IntervalCase{"HalfMsToTwoMs", 0, 2, false},
                                           IntervalCase{"TwentyMsToOneMsFromTheOpenedList", 5, 1,
                                                        true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// ------------------------------------------- number of measurements, timed

// "Nombre de mesures" moved while a timed series waits for a reading: the
// value shows at once and the record takes it once the reading is over.
TEST_F(AcquisitionTest, CountMovedDuringATimedReadingIsTakenAfterIt) {
    StartWithSensors(&sim::FixtureA, nullptr);
    ChooseInterval(7); // "100 ms"
    int shown = 0;
    int taken = 0;
    bool insideWait = false;
    At(250, [&] { Rig.Faults().LateAnswer(300, sim::Command::AA, sim::Scope::Next(1)); });
    AtDuringWait(400, [&] {
        insideWait = ExchangeUnderWay();
        Form1->NbMesures->stepUp();
        shown = Form1->NbMesures->Value();
        taken = MeasurementRecord.MeasureCount;
    });
    At(1000, [this] { Run(Form1->ActionFinMesures); });

    ASSERT_TRUE(Run(Form1->ActionNouvelleMesure));
    RunUntil([] { return Form1->AcqState == 0; }, 2000);

    EXPECT_TRUE(insideWait);
    EXPECT_EQ(shown, 105);
    EXPECT_EQ(taken, 95);
    EXPECT_EQ(MeasurementRecord.MeasureCount, 105);
    ExpectWindowGivenBack();
}

} // namespace
} // namespace acqtest
