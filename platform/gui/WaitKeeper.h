// Keeps the program's windows alive while the link waits for the interface
// (the wait seam of core/Waits.h). Each round of the wait processes the
// window system's events (paints, resizes, exposures, the frame's close
// button) and the due timers. Of the user's clicks and keys only those aimed
// at the admitted controls (and at the lists they open) go through, and
// Escape runs OnEscape. Any other click, key or context click is held and
// given to its control once the wait is over (when the control is still
// shown and enabled and no modal window opened meanwhile); other input
// (shortcuts, touch, drags) is dropped. So no other action starts inside the
// wait, and no click is lost. An admitted control whose handler would talk
// to the interface or open a dialog runs it through AfterWait.
#pragma once

#include "core/Waits.h"
#include "gui/Controls.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QEvent;
class QObject;

namespace vcl {

// How long the programs' waits go on before the wait cursor shows.
constexpr uint32_t WaitCursorDelayMs = 500;

class TWaitKeeper {
public:
    // ended: true once the user ended what the wait is for (its value ends
    // the wait). admitted: the controls (and everything inside them) whose
    // input goes through. onEscape: run by Escape in any window (none: Escape
    // is dropped like any other key). onKey: given every other key press
    // first, whichever control has the focus; true when it used the key,
    // which then goes no further.
    TWaitKeeper(std::function<bool()> ended, const std::vector<QWidget*>& admitted,
                std::function<void()> onEscape = {},
                std::function<bool(uint16_t key, TShiftState shift)> onKey = {});
    // Every input goes through, as between two rounds of a loop whose
    // controls all act while it runs.
    explicit TWaitKeeper(std::function<bool()> ended);
    ~TWaitKeeper();
    TWaitKeeper(const TWaitKeeper&) = delete;
    TWaitKeeper& operator=(const TWaitKeeper&) = delete;

    // Whether event, about to reach receiver, goes through at once: every
    // event that is no user input, and user input aimed at an admitted
    // control (context clicks excepted).
    bool Admits(QObject* receiver, QEvent* event) const;

    // Shows the wait cursor once the waits have gone on for ms without the
    // program getting back to its messages in between; it goes when the
    // program does (or with the keeper). 0: never.
    void SetWaitCursorAfter(uint32_t ms);

private:
    bool Round();
    void NoteWaiting();
    class Filter;
    struct CursorStretch;
    std::function<bool()> Ended;
    std::vector<QPointer<QWidget>> Admitted;
    std::function<void()> OnEscape;
    std::function<bool(uint16_t key, TShiftState shift)> OnKey;
    bool AllInput = false;
    uint32_t WaitCursorAfterMs = 0;
    std::shared_ptr<CursorStretch> Stretch;
    std::unique_ptr<Filter> InputFilter;
    platform::ScopedWaitHandler Handler;
};

// Runs action once the wait of the link under way is over: at once outside a
// wait; inside one, at the first message processing outside it (a loop's
// own, or the program's message loop), in the order asked. A handler that
// acts during a wait but would start an exchange or open a dialog goes
// through it: what the user chose is taken at once and acted on after the
// wait.
void AfterWait(std::function<void()> action);
// The same for an action on context (a window, a control): dropped when
// context is destroyed before the wait is over.
void AfterWait(QObject* context, std::function<void()> action);

// The actions that wait for the end of a wait (tests).
int ActionsAfterWait();

// Runs them now, when outside a wait (the message processing does).
void RunActionsAfterWait();

} // namespace vcl
