#include "gui/WaitKeeper.h"

#include "core/Clock.h"
#include "gui/Controls.h"
#include "gui/Timers.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <deque>

namespace vcl {

namespace {

bool IsUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// The input that is held during a wait and given to its control afterwards;
// any other input (shortcuts, touch, drags) is dropped.
bool IsHeldInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

// Gives event to target once the wait is over, as if it came then: only to a
// control still shown and enabled, and not behind a modal window that opened
// meanwhile.
void HoldUntilAfterWait(QObject* receiver, const QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (!widget || !IsHeldInput(event->type()))
        return;
    std::shared_ptr<QEvent> copy(event->clone());
    AfterWait([target = QPointer<QWidget>(widget), copy] {
        if (!target || !target->isVisible() || !target->isEnabled())
            return;
        const QWidget* modal = QApplication::activeModalWidget();
        if (modal && target->window() != modal)
            return;
        QCoreApplication::sendEvent(target, copy.get());
    });
}

bool IsEscape(const QEvent* event) {
    const QEvent::Type type = event->type();
    return (type == QEvent::KeyPress || type == QEvent::KeyRelease ||
            type == QEvent::ShortcutOverride) &&
           static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape;
}

// The actions of AfterWait, oldest first.
std::deque<std::function<void()>>& Pending() {
    static std::deque<std::function<void()>> pending;
    return pending;
}

// Runs the pending actions from the program's message loop too, where no
// ProcessMessages comes: a zero timer, kept running while actions wait.
QTimer* AfterWaitTimer() {
    static QPointer<QTimer> timer;
    if (!timer && QCoreApplication::instance()) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, [] { RunActionsAfterWait(); });
    }
    return timer;
}

} // namespace

void AfterWait(std::function<void()> action) {
    if (!action)
        return;
    if (!platform::InsideWait()) {
        SafeCall(action);
        return;
    }
    Pending().push_back(std::move(action));
    if (QTimer* timer = AfterWaitTimer())
        timer->start();
}

void AfterWait(QObject* context, std::function<void()> action) {
    if (!context || !action)
        return;
    AfterWait([context = QPointer<QObject>(context), action = std::move(action)] {
        if (context)
            action();
    });
}

int ActionsAfterWait() {
    return static_cast<int>(Pending().size());
}

void RunActionsAfterWait() {
    if (platform::InsideWait())
        return;
    // Each one is taken off before it runs: one that runs a loop of its own
    // leaves the others to that loop's message processing.
    while (!Pending().empty()) {
        std::function<void()> action = std::move(Pending().front());
        Pending().pop_front();
        SafeCall(action);
    }
    if (QTimer* timer = AfterWaitTimer())
        timer->stop();
}

// The waits since the program last got back to its messages.
struct TWaitKeeper::CursorStretch {
    int64_t StartUs = -1; // program-clock time of its first round; -1: none
    bool Shown = false;
    void End() {
        if (Shown)
            QGuiApplication::restoreOverrideCursor();
        Shown = false;
        StartUs = -1;
    }
};

// Installed on the application for the rounds of the wait only.
class TWaitKeeper::Filter final : public QObject {
public:
    explicit Filter(TWaitKeeper& keeper) : Keeper(keeper) {}

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (Keeper.OnEscape && IsEscape(event)) {
            if (event->type() == QEvent::KeyPress &&
                !static_cast<QKeyEvent*>(event)->isAutoRepeat())
                SafeCall(Keeper.OnEscape);
            return true;
        }
        if (Keeper.OnKey && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const uint16_t code = QtKeyToVirtualKey(key->key());
            bool used = false;
            if (code != 0)
                SafeCall([&] { used = Keeper.OnKey(code, ShiftStateFrom(key->modifiers())); });
            if (used)
                return true;
        }
        if (Keeper.Admits(receiver, event))
            return false;
        HoldUntilAfterWait(receiver, event);
        return true;
    }

private:
    TWaitKeeper& Keeper;
};

TWaitKeeper::TWaitKeeper(std::function<bool()> ended, const std::vector<QWidget*>& admitted,
                         std::function<void()> onEscape,
                         std::function<bool(uint16_t key, TShiftState shift)> onKey)
    : Ended(std::move(ended)), Admitted(admitted.begin(), admitted.end()),
      OnEscape(std::move(onEscape)), OnKey(std::move(onKey)),
      Stretch(std::make_shared<CursorStretch>()), InputFilter(std::make_unique<Filter>(*this)),
      Handler([this] { return Round(); }) {}

TWaitKeeper::TWaitKeeper(std::function<bool()> ended) : TWaitKeeper(std::move(ended), {}) {
    AllInput = true;
}

TWaitKeeper::~TWaitKeeper() {
    Stretch->End();
}

void TWaitKeeper::SetWaitCursorAfter(uint32_t ms) {
    WaitCursorAfterMs = ms;
}

bool TWaitKeeper::Admits(QObject* receiver, QEvent* event) const {
    if (AllInput || !IsUserInput(event->type()))
        return true;
    // A context click would open a menu or a question inside the wait: it
    // waits for the wait's end.
    if (event->type() == QEvent::ContextMenu)
        return false;
    // The window system's windows pass the input on to their widgets, where
    // it is judged.
    if (receiver->isWindowType())
        return true;
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (!widget)
        return false; // shortcuts of actions and the like
    // The lists that an admitted control opens are windows of their own,
    // with the control as their parent.
    for (QWidget* w = widget; w; w = w->parentWidget())
        for (const QPointer<QWidget>& control : Admitted)
            if (w == control)
                return true;
    return false;
}

void TWaitKeeper::NoteWaiting() {
    if (WaitCursorAfterMs == 0)
        return;
    const int64_t now = platform::CurrentClock().NowUs();
    if (Stretch->StartUs < 0) {
        Stretch->StartUs = now;
        AfterWait([stretch = std::weak_ptr<CursorStretch>(Stretch)] {
            if (const auto open = stretch.lock())
                open->End();
        });
        return;
    }
    if (!Stretch->Shown && now - Stretch->StartUs >= int64_t{WaitCursorAfterMs} * 1000) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        Stretch->Shown = true;
    }
}

bool TWaitKeeper::Round() {
    if (Ended && Ended())
        return true;
    NoteWaiting();
    QCoreApplication* app = QCoreApplication::instance();
    const bool filtered = app && !AllInput;
    if (filtered)
        app->installEventFilter(InputFilter.get());
    ProcessMessages();
    if (filtered)
        app->removeEventFilter(InputFilter.get());
    return Ended && Ended();
}

} // namespace vcl
