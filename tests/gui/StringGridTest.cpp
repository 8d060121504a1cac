// The string grid: its current row, set after rows were added to a grid on
// the screen, lies wholly in view once the grid has shown the scroll bars that
// the new rows call for; its fixed row stays in view while the rows scroll;
// dragging a border of the fixed row resizes a column when the grid allows it.
#include "GridDrag.h"
#include "gui/ComCtrls.h"
#include "gui/Forms.h"

#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace vcl;

namespace {

struct GridCase {
    const char* Name;
    std::vector<int> ColWidths;
    bool HorizontalBar; // whether the columns are wider than the grid's room
};

void PrintTo(const GridCase& grid, std::ostream* out) {
    *out << grid.Name;
}

class StringGridRowTest : public ::testing::TestWithParam<GridCase> {};

TEST_P(StringGridRowTest, LastRowSetAfterAddingRowsIsWhollyInView) {
    const GridCase& grid = GetParam();
    TForm form;
    form.SetClientSize(400, 300);
    auto* table = new TStringGrid(&form);
    table->SetBounds(0, 0, 272, 200);
    table->SetColCount(static_cast<int>(grid.ColWidths.size()));
    table->SetRowCount(2);
    table->SetDefaultRowHeight(24);
    for (size_t col = 0; col < grid.ColWidths.size(); ++col)
        table->SetColWidths(static_cast<int>(col), grid.ColWidths[col]);
    table->SetOptions(goColSizing | goRowSelect | goGridLines);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    // Rows arrive while the grid is on the screen, and the newest is made
    // current at once, before the grid has had a chance to lay itself out.
    const int rows = 40;
    table->SetRowCount(rows);
    for (int r = 0; r < rows; ++r)
        table->SetCells(0, r, std::to_string(r));
    table->SetRow(rows - 1);
    QCoreApplication::processEvents();

    EXPECT_TRUE(table->verticalScrollBar()->isVisible());
    EXPECT_EQ(table->horizontalScrollBar()->isVisible(), grid.HorizontalBar);
    const QRect cell = table->CellRect(0, rows - 1);
    const QRect viewport = table->viewport()->geometry();
    EXPECT_TRUE(viewport.contains(cell)) << "row at y " << cell.top() << ".." << cell.bottom()
                                         << ", viewport 0.." << viewport.bottom();
    EXPECT_EQ(table->Row(), rows - 1);
}

// The table's own widths are narrower than the grid, but not once the
// vertical scroll bar takes its room: the horizontal bar comes second.
INSTANTIATE_TEST_SUITE_P(
    Columns, StringGridRowTest,
    ::testing::Values(GridCase{"NarrowerThanTheGrid", {32, 60, 60, 60}, false},
                      GridCase{"WiderOnceTheVerticalBarIsShown", {32, 73, 76, 76}, true},
                      GridCase{"WiderThanTheGrid", {32, 100, 100, 100}, true}),
    [](const ::testing::TestParamInfo<GridCase>& info) { return std::string(info.param.Name); });

// A grid of 40 rows under a header row, on the screen.
class StringGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form.SetClientSize(400, 300);
        Table = new TStringGrid(&Form);
        Table->SetBounds(0, 0, 272, 200);
        Table->SetColCount(4);
        Table->SetRowCount(Rows);
        Table->SetDefaultRowHeight(24);
        const int widths[] = {32, 73, 76, 76};
        for (int col = 0; col < 4; ++col)
            Table->SetColWidths(col, widths[col]);
        Table->SetOptions(goColSizing | goRowSelect | goGridLines);
        for (int col = 0; col < 4; ++col)
            Table->SetCells(col, 0, "titre " + std::to_string(col));
        for (int row = 1; row < Rows; ++row)
            Table->SetCells(0, row, std::to_string(row));
        Form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    }

    // The grid as it shows on the screen.
    QImage Shot() const { return Table->grab().toImage(); }

    static constexpr int Rows = 40;
    TForm Form;
    TStringGrid* Table = nullptr;
};

TEST_F(StringGridTest, FixedRowStaysInViewWhileTheRowsScroll) {
    const QRect header = Table->CellRect(2, 0);
    const QRect firstRow = Table->CellRect(2, 1);
    const QRect viewport = Table->viewport()->geometry();
    EXPECT_TRUE(Table->rect().contains(header));
    EXPECT_LE(header.bottom(), firstRow.top()) << "the fixed row above the first point";
    const QImage before = Shot();

    Table->SetRow(Rows - 1);
    QCoreApplication::processEvents();
    ASSERT_GT(Table->verticalScrollBar()->value(), 0) << "the rows scrolled";
    EXPECT_EQ(Table->CellRect(2, 0), header);
    EXPECT_FALSE(viewport.intersects(Table->CellRect(2, 1))) << "row 1 scrolled away";
    EXPECT_EQ(Table->Cells(2, 0), "titre 2");
    EXPECT_EQ(Table->Cells(0, Rows - 1), std::to_string(Rows - 1));
    // What the user sees: the fixed row's pixels as before, the rows' not.
    const QImage after = Shot();
    const QRect strip(0, header.top(), Table->CellRect(3, 0).right(), header.height());
    EXPECT_EQ(after.copy(strip), before.copy(strip));
    const QRect rows(viewport.left(), viewport.top(), strip.width(), 48);
    EXPECT_NE(after.copy(rows), before.copy(rows));
}

TEST_F(StringGridTest, FixedRowsCanBeSwitchedOffAndOnWithoutLosingTheirTexts) {
    Table->SetFixedRows(0);
    EXPECT_EQ(Table->RowCount(), Rows);
    EXPECT_EQ(Table->Cells(1, 0), "titre 1");
    EXPECT_EQ(Table->Cells(0, 1), "1");
    EXPECT_TRUE(Table->CellRect(1, 0).intersects(Table->viewport()->geometry()));
    Table->SetFixedRows(1);
    EXPECT_EQ(Table->RowCount(), Rows);
    EXPECT_EQ(Table->Cells(1, 0), "titre 1");
    EXPECT_EQ(Table->Cells(0, Rows - 1), std::to_string(Rows - 1));
}

struct DragCase {
    const char* Name;
    unsigned Options;
    int Dx;
    int Width; // of column 1 after the drag (73 before)
};

void PrintTo(const DragCase& c, std::ostream* out) {
    *out << c.Name;
}

class StringGridDragTest : public StringGridTest, public ::testing::WithParamInterface<DragCase> {};

// The border between columns 1 and 2 in the fixed row, dragged.
TEST_P(StringGridDragTest, BorderOfTheFixedRowResizesTheColumnWhenAllowed) {
    const DragCase& c = GetParam();
    Table->SetOptions(c.Options);
    Table->SetRow(Rows - 1); // scrolled: the fixed row is still there to drag
    QCoreApplication::processEvents();
    testgrid::DragFixedRow(*Table, testgrid::RightBorderOf(*Table, 1), c.Dx);
    EXPECT_EQ(Table->ColWidths(1), c.Width);
    EXPECT_EQ(Table->ColWidths(2), 76);
    EXPECT_EQ(Table->CellRect(2, 0).left(), Table->CellRect(1, 0).right() + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Options, StringGridDragTest,
    ::testing::Values(DragCase{"Wider", goColSizing | goRowSelect | goGridLines, 40, 113},
                      DragCase{"Narrower", goColSizing | goRowSelect | goGridLines, -30, 43},
                      DragCase{"WithoutColSizing", goRowSelect | goGridLines, 40, 73}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.Name); });

} // namespace
