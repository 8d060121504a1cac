// The windows during a wait of the link: repainted, the admitted controls,
// Escape and the frame's close button act, every other input is held until
// the wait is over; the wait cursor after a moment.
#include "gui/WaitKeeper.h"
#include "ScriptedDialogsFixture.h"
#include "core/Clock.h"
#include "gui/Forms.h"
#include "gui/StdCtrls.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace vcl;

namespace {

// A form with one button the keeper admits (End), one it does not (Other) and an edit field; each
// flag or counter records what reached it, so a test can tell whether input acted during the wait
// or only after it. Closing the window sets Ended as well as Closed, so a close through the frame
// ends the wait as the End button does.
struct Window : TForm {
    TButton* End;
    TButton* Other;
    TEdit* Field;
    int Painted = 0;
    bool Closed = false;
    bool Ended = false;
    int OtherClicks = 0;
    Window() {
        End = new TButton(this);
        End->SetBounds(10, 10, 80, 25);
        End->OnClick = [this] { Ended = true; };
        Other = new TButton(this);
        Other->SetBounds(100, 10, 80, 25);
        Other->OnClick = [this] { ++OtherClicks; };
        Field = new TEdit(this);
        Field->SetBounds(10, 50, 120, 22);
        OnPaint = [this] { ++Painted; };
        OnClose = [this](TCloseAction&) {
            Closed = true;
            Ended = true;
        };
    }
};

class WaitKeeperTest : public ::testing::Test {
protected:
    // The form is on the screen and its pending events handled before any wait begins.
    WaitKeeperTest() {
        Form.SetBounds(0, 0, 300, 200);
        Form.ShowForm();
        QApplication::processEvents();
    }

    // A wait of the link: polls every 50 virtual microseconds for at most
    // boundMs, with the wait seam's call in each round; the user's input
    // comes from a timer at inputAtMs. Returns the wait's length in ms.
    double Wait(uint32_t inputAtMs, const std::function<void()>& input, uint32_t boundMs = 3000) {
        // The timer is marked to fire during waits; it disables itself before running the input,
        // so the input runs once although the timer repeats.
        TTimer user;
        user.FiresDuringWaits = true;
        user.SetInterval(inputAtMs);
        user.OnTimer = [&] {
            user.SetEnabled(false);
            input();
        };
        const int64_t start = Clock.NowUs();
        TWaitKeeper keeper([this] { return Form.Ended; }, {Form.End},
                           [this] { Form.Ended = true; });
        // Each round calls the wait seam and advances the virtual clock by 50 µs; the loop stops
        // when the seam returns true or the bound is reached. With input at 400 ms that ends the
        // wait, the result lies between 400 and 400 plus one wait handler period.
        while (Clock.NowUs() - start < int64_t{boundMs} * 1000 && !platform::WhileWaiting())
            Clock.AdvanceUs(50);
        return static_cast<double>(Clock.NowUs() - start) / 1000;
    }

    // Members are built in declaration order: Clock exists before Scope installs it, and Form,
    // declared last, is destroyed first.
    platform::VirtualClock Clock;
    platform::ScopedClock Scope{Clock};
    ScriptedDialogsGuard Dialogs;
    Window Form;
};

TEST_F(WaitKeeperTest, TheEndButtonEscapeAndTheCloseButtonEndTheWaitAtOnce) {
    struct Case {
        const char* What;
        std::function<void(Window&)> Input;
        bool Closed;
    };
    const Case cases[] = {
        {"end button", [](Window& w) { QTest::mouseClick(w.End, Qt::LeftButton); }, false},
        {"Escape in a field",
         [](Window& w) {
             w.Field->setFocus();
             QTest::keyClick(w.Field, Qt::Key_Escape);
         },
         false},
        {"Escape on the window", [](Window& w) { QTest::keyClick(&w, Qt::Key_Escape); }, false},
        {"close button", [](Window& w) { w.close(); }, true},
    };
    // Each case clears both flags, waits with input at 400 ms and shows the form again, since the
    // close-button case closed it.
    for (const Case& c : cases) {
        Form.Ended = Form.Closed = false;
        const double ms = Wait(400, [&] { c.Input(Form); });
        EXPECT_TRUE(Form.Ended) << c.What;
        EXPECT_EQ(Form.Closed, c.Closed) << c.What;
        EXPECT_GE(ms, 400) << c.What;
        EXPECT_LE(ms, 400 + platform::WaitHandlerPeriodMs) << c.What;
        Form.ShowForm();
    }
}

TEST_F(WaitKeeperTest, OtherInputIsHeldUntilTheWaitIsOver) {
    const double ms = Wait(400, [&] {
        QTest::mouseClick(Form.Other, Qt::LeftButton);
        Form.Field->setFocus();
        QTest::keyClicks(Form.Field, "12");
        QTest::keyClick(&Form, Qt::Key_Return);
    });
    // Held input ends nothing, so the wait runs its whole default bound of 3000 ms.
    EXPECT_EQ(ms, 3000);
    EXPECT_FALSE(Form.Ended);
    EXPECT_EQ(Form.OtherClicks, 0);
    EXPECT_EQ(Form.Field->Text(), "");
    // Once the wait is over, the same input acts, once.
    ProcessMessages();
    EXPECT_EQ(Form.OtherClicks, 1);
    EXPECT_EQ(Form.Field->Text(), "12");
    EXPECT_EQ(ActionsAfterWait(), 0);
    ProcessMessages();
    EXPECT_EQ(Form.OtherClicks, 1);
}

TEST_F(WaitKeeperTest, HeldInputForAControlHiddenOrDisabledMeanwhileIsDropped) {
    // The input runs at 400 ms of a 1000 ms bound, and the controls are disabled or hidden before
    // the wait ends, so the replay after it drops their input.
    Wait(
        400,
        [&] {
            QTest::mouseClick(Form.Other, Qt::LeftButton);
            QTest::keyClicks(Form.Field, "12");
            Form.Other->SetEnabled(false);
            Form.Field->SetVisible(false);
        },
        1000);
    ProcessMessages();
    EXPECT_EQ(Form.OtherClicks, 0);
    EXPECT_EQ(Form.Field->Text(), "");
}

TEST_F(WaitKeeperTest, AfterWaitActsAtOnceOutsideAWaitAndInOrderAfterIt) {
    std::vector<int> done;
    // Outside a wait the action runs at once. Inside, the input records ActionsAfterWait(), which
    // is 2 with two actions queued, giving {1, 2}; the message loop then runs 2 and 3 in order,
    // giving {1, 2, 2, 3}.
    AfterWait([&] { done.push_back(1); });
    EXPECT_EQ(done, (std::vector<int>{1}));
    Wait(400, [&] {
        AfterWait([&] { done.push_back(2); });
        AfterWait([&] { done.push_back(3); });
        done.push_back(static_cast<int>(ActionsAfterWait()));
    });
    EXPECT_EQ(done, (std::vector<int>{1, 2}));
    // Also from the program's own message loop.
    QCoreApplication::processEvents();
    EXPECT_EQ(done, (std::vector<int>{1, 2, 2, 3}));
}

// A window closed and destroyed before the wait is over takes its actions
// with it.
TEST_F(WaitKeeperTest, AnActionOnAWindowDestroyedDuringTheWaitIsDropped) {
    // The second window is deleted inside the input, after an action was queued for it and one for
    // Form; only Form's action runs and the queue ends empty.
    auto* other = new Window;
    std::vector<int> done;
    Wait(400, [&] {
        AfterWait(other, [&] { done.push_back(1); });
        AfterWait(&Form, [&] { done.push_back(2); });
        delete other;
    });
    QCoreApplication::processEvents();
    EXPECT_EQ(done, (std::vector<int>{2}));
    EXPECT_EQ(ActionsAfterWait(), 0);
}

// The lists that an admitted control opens are windows of their own.
TEST_F(WaitKeeperTest, AListOpenedByAnAdmittedControlIsAdmitted) {
    // The list is a popup whose parent is the admitted button, the item its child; the stray popup
    // has no parent, so only it is deleted here.
    auto* list = new QWidget(Form.End, Qt::Popup);
    auto* item = new QWidget(list);
    auto* stray = new QWidget(nullptr, Qt::Popup);
    TWaitKeeper keeper([] { return false; }, {Form.End});
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(keeper.Admits(list, &press));
    EXPECT_TRUE(keeper.Admits(item, &press));
    EXPECT_FALSE(keeper.Admits(stray, &press));
    EXPECT_FALSE(keeper.Admits(Form.Other, &press));
    delete stray;
}

TEST_F(WaitKeeperTest, TheWaitCursorShowsAfterAMomentAndGoesWithTheWait) {
    std::vector<bool> shown;
    auto waitCursor = [] {
        return QGuiApplication::overrideCursor() &&
               QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
    };
    TTimer look;
    look.FiresDuringWaits = true;
    // The looks fire every WaitCursorDelayMs - 100 ms; the expected {false, true} means one look
    // before the delay and one after it within the loop's span.
    look.SetInterval(WaitCursorDelayMs - 100);
    look.OnTimer = [&] { shown.push_back(waitCursor()); };
    {
        TWaitKeeper keeper([] { return false; }, {});
        keeper.SetWaitCursorAfter(WaitCursorDelayMs);
        const int64_t start = Clock.NowUs();
        // The loop ignores the seam's result and runs for twice the cursor delay
        // (WaitCursorDelayMs × 2000 µs).
        while (Clock.NowUs() - start < int64_t{WaitCursorDelayMs} * 2000) {
            platform::WhileWaiting();
            Clock.AdvanceUs(50);
        }
        look.SetEnabled(false);
        // Still on between two waits that nothing separates.
        EXPECT_TRUE(waitCursor());
        ProcessMessages();
        EXPECT_FALSE(waitCursor()) << "back to the messages";
    }
    EXPECT_EQ(shown, (std::vector<bool>{false, true}));
    // With the keeper destroyed no override cursor is left.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(WaitKeeperTest, TheWindowIsRepaintedWhileItWaits) {
    int painted = 0;
    Wait(200, [&] {
        painted = Form.Painted;
        // Paints are counted from the moment of the resize, so only those during the rest of the
        // wait make Painted larger.
        Form.SetBounds(0, 0, 500, 300); // the user makes the window larger
    });
    EXPECT_GT(Form.Painted, painted);
    EXPECT_EQ(Form.Width(), 500);
}

TEST_F(WaitKeeperTest, TheProgramsTimersHoldTheirTicksUntilTheWaitIsOver) {
    TTimer tick;
    tick.SetInterval(100);
    std::vector<bool> insideWait;
    // This timer is not marked to fire during waits; with a 100 ms interval and a 1000 ms wait it
    // would have had ten ticks inside.
    tick.OnTimer = [&] { insideWait.push_back(platform::InsideWait()); };
    // The input at 5000 ms lies past the 1000 ms bound, so it never runs and the wait lasts its
    // whole bound.
    Wait(
        5000, [] {}, 1000);
    EXPECT_TRUE(insideWait.empty()) << "ten periods inside the wait, no tick";
    ProcessMessages();
    EXPECT_EQ(insideWait, (std::vector<bool>{false})) << "one tick after it";
}

TEST_F(WaitKeeperTest, WithoutAKeeperTheWaitSeamEndsNothing) {
    EXPECT_FALSE(platform::WhileWaiting());
    {
        // A keeper whose end test is true makes the seam end the wait; once it is destroyed the
        // seam returns false again.
        TWaitKeeper keeper([] { return true; }, {});
        EXPECT_TRUE(platform::WhileWaiting());
    }
    EXPECT_FALSE(platform::WhileWaiting());
}

} // namespace
