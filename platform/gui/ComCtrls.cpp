/*
 * Implements the up-down, spin button, spin edit, status bar and string grid controls on Qt
 * widgets. Each constructor builds its Qt widget inside the parent control's Container() and also
 * registers it as a TControl. The up-down and the spin button each make two arrow tool buttons,
 * lay them out again on every resize, and route clicks through SafeCall into their handlers. The
 * up-down keeps its position clamped to its range and writes it into an associated edit. The
 * status bar rebuilds its widget list on every change. The string grid shows its first fixed row
 * in the Qt horizontal header, so a grid row index is a model row index plus HeaderRows().
 */
#include "gui/ComCtrls.h"

#include "gui/StdCtrls.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QToolButton>

#include <algorithm>

namespace vcl {

namespace {

// Arrows take no keyboard focus, and holding one down gives a single click on release rather than
// a stream of repeats.
QToolButton* MakeArrow(QWidget* parent, Qt::ArrowType arrow) {
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRepeat(false);
    return button;
}

// Two arrow buttons filling parent, one above the other (or side by side).
void ArrangeArrows(QWidget* parent, QToolButton* first, QToolButton* second, bool vertical) {
    // The second button gets any odd pixel, so together the two always fill the parent: a height
    // of 21 splits as 10 and 11.
    const int w = parent->width();
    const int h = parent->height();
    if (vertical) {
        first->setGeometry(0, 0, w, h / 2);
        second->setGeometry(0, h / 2, w, h - h / 2);
    } else {
        first->setGeometry(0, 0, w / 2, h);
        second->setGeometry(w / 2, 0, w - w / 2, h);
    }
}

} // namespace

// A mouse button released over one of the up-down's arrows: the arrow
// handles the release first (its click moves the position), then the
// up-down's OnMouseUp runs, so that it sees the new position.
class UpDownReleaseFilter : public QObject {
public:
    // The filter is a child of the up-down, so it is destroyed along with it.
    explicit UpDownReleaseFilter(TUpDown& upDown) : QObject(&upDown), UpDown(upDown) {}

protected:
    // Any event other than a release, or a release with no OnMouseUp assigned, passes through to
    // the arrow untouched.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonRelease || !UpDown.OnMouseUp)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The point is reported in the up-down's own coordinates, not in the arrow's.
        const QPoint at =
            static_cast<QWidget*>(watched)->mapTo(&UpDown, mouse->position().toPoint());
        // Every button other than right or middle, including extra mouse buttons, is reported as
        // mbLeft.
        const TMouseButton button = mouse->button() == Qt::RightButton    ? mbRight
                                    : mouse->button() == Qt::MiddleButton ? mbMiddle
                                                                          : mbLeft;
        // The release goes to the arrow first, so clicked fires and ClickButton moves the position
        // before OnMouseUp sees it. Returning true afterwards keeps Qt from delivering the same
        // release a second time.
        watched->event(event);
        // The shift state is always reported empty.
        SafeCall([&] { UpDown.OnMouseUp(button, TShiftState{}, at.x(), at.y()); });
        return true;
    }

private:
    TUpDown& UpDown;
};

// ---------------------------------------------------------------------------
// TUpDown

TUpDown::TUpDown(TWinControl* parent)
    : QWidget(parent ? parent->Container() : nullptr), TControl(this, parent),
      UpButton(MakeArrow(this, Qt::UpArrow)), DownButton(MakeArrow(this, Qt::DownArrow)) {
    // The up (or right) arrow is btNext, which raises the position by Increment.
    connect(UpButton, &QToolButton::clicked, this,
            [this] { SafeCall([this] { ClickButton(btNext); }); });
    connect(DownButton, &QToolButton::clicked, this,
            [this] { SafeCall([this] { ClickButton(btPrev); }); });
    // One filter is shared by both arrows.
    auto* filter = new UpDownReleaseFilter(*this);
    UpButton->installEventFilter(filter);
    DownButton->installEventFilter(filter);
    Arrange();
}

void TUpDown::SetPosition(int position) {
    // Clamping to the smaller and larger of the two bounds keeps a valid range when Min is above
    // Max: with Min 10, Max 0 and position 15, the result is 10.
    PositionValue =
        std::clamp(position, std::min(MinValue, MaxValue), std::max(MinValue, MaxValue));
    ShowInAssociate();
}

void TUpDown::SetMin(int min) {
    MinValue = min;
    // Re-clamps the current position against the new bound and refreshes the associated edit.
    SetPosition(PositionValue);
}

void TUpDown::SetMax(int max) {
    MaxValue = max;
    SetPosition(PositionValue);
}

void TUpDown::SetOrientation(TUDOrientation orientation) {
    OrientationValue = orientation;
    // A horizontal up-down shows btNext as a right arrow and btPrev as a left arrow.
    UpButton->setArrowType(orientation == udVertical ? Qt::UpArrow : Qt::RightArrow);
    DownButton->setArrowType(orientation == udVertical ? Qt::DownArrow : Qt::LeftArrow);
    Arrange();
}

void TUpDown::SetAssociate(TEdit* edit) {
    AssociateEdit = edit;
    ShowInAssociate();
}

void TUpDown::ShowInAssociate() {
    // With an associate set, the position is written as plain decimal text on every position
    // change.
    if (AssociateEdit)
        AssociateEdit->SetText(std::to_string(PositionValue));
}

QToolButton* TUpDown::ArrowButton(TUDBtnType button) const {
    // Any value other than btNext maps to the down (or left) arrow.
    return button == btNext ? UpButton : DownButton;
}

void TUpDown::ClickButton(TUDBtnType button) {
    bool allow = true;
    // OnChanging can set allow to false to cancel the move. OnClick still fires either way.
    if (OnChanging)
        OnChanging(allow);
    if (allow)
        SetPosition(PositionValue + (button == btNext ? Increment : -Increment));
    if (OnClick)
        OnClick(button);
}

void TUpDown::Arrange() {
    // A horizontal layout puts DownButton, the left arrow, on the left and UpButton on the right.
    if (OrientationValue == udVertical)
        ArrangeArrows(this, UpButton, DownButton, true);
    else
        ArrangeArrows(this, DownButton, UpButton, false);
}

void TUpDown::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Arrange();
}

// ---------------------------------------------------------------------------
// TSpinButton

TSpinButton::TSpinButton(TWinControl* parent)
    : QWidget(parent ? parent->Container() : nullptr), TControl(this, parent),
      Up(MakeArrow(this, Qt::UpArrow)), Down(MakeArrow(this, Qt::DownArrow)) {
    // The spin button holds no value of its own; it only forwards clicks to OnUpClick and
    // OnDownClick.
    connect(Up, &QToolButton::clicked, this, [this] { SafeCall([this] { ClickUp(); }); });
    connect(Down, &QToolButton::clicked, this, [this] { SafeCall([this] { ClickDown(); }); });
    ArrangeArrows(this, Up, Down, true);
}

void TSpinButton::ClickUp() {
    if (OnUpClick)
        OnUpClick();
}

void TSpinButton::ClickDown() {
    if (OnDownClick)
        OnDownClick();
}

void TSpinButton::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ArrangeArrows(this, Up, Down, true);
}

// ---------------------------------------------------------------------------
// TSpinEdit

TSpinEdit::TSpinEdit(TWinControl* parent)
    : QSpinBox(parent ? parent->Container() : nullptr), TControl(this, parent) {
    // Default range is 0 to 100.
    setRange(0, 100);
    // valueChanged fires for programmatic changes such as SetValue or Step as well as user input,
    // so OnChange runs for both.
    connect(this, &QSpinBox::valueChanged, this, [this](int) { SafeCall(OnChange); });
}

int TSpinEdit::Value() const {
    return value();
}
void TSpinEdit::SetValue(int value) {
    setValue(value);
}
int TSpinEdit::MinValue() const {
    return minimum();
}
void TSpinEdit::SetMinValue(int value) {
    setMinimum(value);
}
int TSpinEdit::MaxValue() const {
    return maximum();
}
void TSpinEdit::SetMaxValue(int value) {
    setMaximum(value);
}
int TSpinEdit::Increment() const {
    return singleStep();
}
void TSpinEdit::SetIncrement(int step) {
    // A step of zero or less becomes 1.
    setSingleStep(std::max(step, 1));
}

void TSpinEdit::SetEditorEnabled(bool enabled) {
    // EditorOn records the flag. Typing is blocked by making the embedded line edit read-only.
    EditorOn = enabled;
    lineEdit()->setReadOnly(!enabled);
}

void TSpinEdit::Step(int steps) {
    // Moves by steps times the increment, and Qt keeps the result within the range.
    stepBy(steps);
}

// ---------------------------------------------------------------------------
// TStatusBar

TStatusBar::TStatusBar(TWinControl* parent)
    : QStatusBar(parent ? parent->Container() : nullptr), TControl(this, parent),
      SimpleLabel(new QLabel(this)) {
    // No resize grip; the bar is fixed at 19 pixels high.
    setSizeGripEnabled(false);
    // The simple label stays hidden until SetSimplePanel(true).
    SimpleLabel->hide();
    SetHeight(19);
}

int TStatusBar::AddPanel(int width, const std::string& text) {
    auto* label = new QLabel(QString::fromStdString(text), this);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    // Labels and Widths are parallel: index i of each describes panel i.
    Labels.push_back(label);
    Widths.push_back(width);
    Arrange();
    // Returns the new panel's index, which is always the last one.
    return PanelCount() - 1;
}

std::string TStatusBar::PanelText(int index) const {
    // An index out of range reads as an empty string and is ignored by the setters below.
    if (index < 0 || index >= PanelCount())
        return {};
    return Labels[static_cast<size_t>(index)]->text().toStdString();
}

void TStatusBar::SetPanelText(int index, const std::string& text) {
    if (index < 0 || index >= PanelCount())
        return;
    Labels[static_cast<size_t>(index)]->setText(QString::fromStdString(text));
}

void TStatusBar::SetPanelWidth(int index, int width) {
    if (index < 0 || index >= PanelCount())
        return;
    Widths[static_cast<size_t>(index)] = width;
    Arrange();
}

void TStatusBar::SetSimplePanel(bool simple) {
    Simple = simple;
    Arrange();
}

void TStatusBar::SetSimpleText(const std::string& text) {
    // The label's text is updated even while it is hidden, so switching to simple mode shows the
    // latest text at once.
    SimpleString = text;
    SimpleLabel->setText(QString::fromStdString(text));
}

void TStatusBar::Arrange() {
    // Everything is removed and added back so that the bar's order matches Labels.
    // QStatusBar::removeWidget hides each widget, which is why the branches below call show().
    for (QLabel* label : Labels)
        removeWidget(label);
    removeWidget(SimpleLabel);
    if (Simple) {
        addWidget(SimpleLabel, 1);
        SimpleLabel->show();
        for (QLabel* label : Labels)
            label->hide();
        return;
    }
    SimpleLabel->hide();
    for (size_t i = 0; i < Labels.size(); ++i) {
        // The last panel stretches to fill the rest and ignores its stored width. With widths 50,
        // 80 and 100, the first two are fixed at 50 and 80, and the third takes whatever space is
        // left.
        const bool last = i + 1 == Labels.size();
        Labels[i]->setMinimumWidth(last ? 0 : Widths[i]);
        Labels[i]->setMaximumWidth(last ? QWIDGETSIZE_MAX : Widths[i]);
        addWidget(Labels[i], last ? 1 : 0);
        Labels[i]->show();
    }
}

// ---------------------------------------------------------------------------
// TStringGrid

TStringGrid::TStringGrid(TWinControl* parent)
    : QTableWidget(parent ? parent->Container() : nullptr), TControl(this, parent) {
    // The first fixed row is the table's horizontal header: it stays in view
    // while the rows scroll, and its section borders resize the columns.
    QHeaderView* header = horizontalHeader();
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setMinimumSectionSize(4);
    // No row-number column; every cell is read-only unless edit triggers are changed.
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // RowCount includes the header row, so this gives 5 grid rows in total.
    SetColCount(5);
    SetRowCount(5);
    SetDefaultRowHeight(24);
    // Applies the stored option bits to the view.
    SetOptions(OptionBits);
}

int TStringGrid::HeaderRows() const {
    // However many fixed rows there are, at most one lives in the header. The others are ordinary
    // model rows styled as fixed.
    return FixedRowCount > 0 ? 1 : 0;
}

int TStringGrid::ColCount() const {
    return columnCount();
}

void TStringGrid::SetColCount(int count) {
    const int before = columnCount();
    // A negative count becomes 0. Only columns that are new get the default width, an empty header
    // item and styled cells; existing columns keep their widths.
    setColumnCount(std::max(count, 0));
    for (int c = before; c < columnCount(); ++c) {
        setColumnWidth(c, ColWidth);
        // An empty header cell, not the section number Qt would show.
        setHorizontalHeaderItem(c, new QTableWidgetItem);
        for (int r = 0; r < rowCount(); ++r)
            StyleCell(c, r);
    }
}

int TStringGrid::RowCount() const {
    // With a header, 3 model rows report as 4 grid rows.
    return rowCount() + HeaderRows();
}

void TStringGrid::SetRowCount(int count) {
    const int before = rowCount();
    // With a header, a count of 5 keeps 4 model rows. A count of 0 or 1 leaves none, while the
    // header stays.
    setRowCount(std::max(count - HeaderRows(), 0));
    for (int r = before; r < rowCount(); ++r) {
        setRowHeight(r, RowHeight);
        for (int c = 0; c < columnCount(); ++c)
            StyleCell(c, r);
    }
}

void TStringGrid::SetFixedCols(int count) {
    FixedColCount = std::max(count, 0);
    RestyleCells();
}

// Data moves only when the count crosses between zero and nonzero. Other changes just restyle the
// cells.
void TStringGrid::SetFixedRows(int count) {
    const int headerBefore = HeaderRows();
    FixedRowCount = std::max(count, 0);
    // With no model rows, the header is turned on and keeps the texts it already has.
    if (HeaderRows() > headerBefore && rowCount() > 0) {
        // Row 0 moves into the header.
        for (int c = 0; c < columnCount(); ++c)
            horizontalHeaderItem(c)->setText(item(0, c) ? item(0, c)->text() : QString());
        // Removing the row leaves RowCount() unchanged, because the header now counts as row 0.
        removeRow(0);
    } else if (HeaderRows() < headerBefore) {
        // The header's texts become row 0 again.
        insertRow(0);
        setRowHeight(0, RowHeight);
        for (int c = 0; c < columnCount(); ++c) {
            StyleCell(c, 0);
            // The item exists because StyleCell just created it.
            item(0, c)->setText(horizontalHeaderItem(c)->text());
            horizontalHeaderItem(c)->setText(QString());
        }
    }
    horizontalHeader()->setVisible(HeaderRows() > 0);
    RestyleCells();
}

void TStringGrid::RestyleCells() {
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            StyleCell(c, r);
}

void TStringGrid::StyleCell(int col, int modelRow) {
    QTableWidgetItem* cell = item(modelRow, col);
    if (!cell) {
        cell = new QTableWidgetItem;
        setItem(modelRow, col, cell);
    }
    // A cell is fixed if its column is below FixedColCount, or if its grid row is below
    // FixedRowCount. With 2 fixed rows and a header, model row 0 is grid row 1 and is fixed, while
    // model row 1 is grid row 2 and is not.
    const bool fixed = col < FixedColCount || modelRow + HeaderRows() < FixedRowCount;
    cell->setBackground(fixed ? QBrush(ColorToQColor(clBtnFace)) : QBrush());
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    // Fixed cells stay enabled but cannot be selected.
    if (!fixed)
        flags |= Qt::ItemIsSelectable;
    cell->setFlags(flags);
}

std::string TStringGrid::Cells(int col, int row) const {
    const QTableWidgetItem* cell =
        row < HeaderRows() ? horizontalHeaderItem(col) : item(row - HeaderRows(), col);
    return cell ? cell->text().toStdString() : std::string();
}

void TStringGrid::SetCells(int col, int row, const std::string& text) {
    if (col < 0 || row < 0 || col >= columnCount() || row >= RowCount())
        return;
    if (row < HeaderRows()) {
        horizontalHeaderItem(col)->setText(QString::fromStdString(text));
        return;
    }
    const int modelRow = row - HeaderRows();
    // StyleCell creates the missing item with the right style before the text is set.
    if (!item(modelRow, col))
        StyleCell(col, modelRow);
    item(modelRow, col)->setText(QString::fromStdString(text));
}

int TStringGrid::ColWidths(int col) const {
    return columnWidth(col);
}
void TStringGrid::SetColWidths(int col, int width) {
    setColumnWidth(col, width);
}

void TStringGrid::SetDefaultRowHeight(int height) {
    RowHeight = std::max(height, 1);
    verticalHeader()->setDefaultSectionSize(RowHeight);
    // The header is given the row height, so it looks like one more grid row.
    horizontalHeader()->setFixedHeight(RowHeight);
    for (int r = 0; r < rowCount(); ++r)
        setRowHeight(r, RowHeight);
}

void TStringGrid::SetDefaultColWidth(int width) {
    ColWidth = std::max(width, 1);
    for (int c = 0; c < columnCount(); ++c)
        setColumnWidth(c, ColWidth);
}

void TStringGrid::SetRow(int row) {
    // Out-of-range rows are ignored. CurrentRow stores the grid index, counting the header.
    if (row < 0 || row >= RowCount())
        return;
    CurrentRow = row;
    clearSelection();
    const int modelRow = row - HeaderRows();
    // A fixed row is recorded and scrolled to, but it is not selected.
    if (row >= FixedRowCount)
        selectRow(modelRow);
    // Layout is settled first so that scrollTo measures the final viewport size.
    SettleLayout();
    if (modelRow >= 0)
        scrollTo(model()->index(modelRow, 0));
    else
        scrollToTop(); // the header row: the first rows under it
}

QRect TStringGrid::CellRect(int col, int row) const {
    if (col < 0 || col >= columnCount() || row < 0 || row >= RowCount())
        return {};
    if (row < HeaderRows()) {
        const QHeaderView* header = horizontalHeader();
        // Header rows are measured from the header widget. sectionViewportPosition accounts for
        // horizontal scrolling.
        return QRect(header->geometry().left() + header->sectionViewportPosition(col),
                     header->geometry().top(), header->sectionSize(col), header->height());
    }
    QRect cell = visualRect(model()->index(row - HeaderRows(), col));
    // visualRect is relative to the viewport; shifting it gives coordinates in the grid widget.
    cell.translate(viewport()->geometry().topLeft());
    return cell;
}

void TStringGrid::SettleLayout() {
    // Rows and columns just added are laid out later, and the scroll area
    // shows or hides a scroll bar only on a queued reaction to the bar's new
    // range; scrolling before that would measure the viewport it is about to
    // lose. One bar taking its room can call for the other, hence the passes,
    // until the viewport keeps its size.
    for (int pass = 0; pass < 4; ++pass) {
        const QSize before = viewport()->size();
        executeDelayedItemsLayout();
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
        if (viewport()->size() == before)
            break;
    }
}

void TStringGrid::SetOptions(unsigned options) {
    OptionBits = options;
    setShowGrid((options & goGridLines) != 0);
    setSelectionBehavior((options & goRowSelect) ? QAbstractItemView::SelectRows
                                                 : QAbstractItemView::SelectItems);
    // Column resizing by dragging is allowed only with goColSizing; otherwise sections keep their
    // fixed widths.
    horizontalHeader()->setSectionResizeMode((options & goColSizing) ? QHeaderView::Interactive
                                                                     : QHeaderView::Fixed);
}

} // namespace vcl
