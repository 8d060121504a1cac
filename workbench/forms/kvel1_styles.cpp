// Series styles and graph colours: the style samples and buttons of the
// "Tracé" group, the graph menu's colour and width items, and the range
// buttons beside the graph.
#include "kvel1.h"

#include "core/Dialogs.h"
#include "graph/Graph.h"
#include "model/Acquisition.h"

namespace kvel1 {

// Wires every style control to a handler that receives its own series and channel. The lambdas
// capture the loop values `s` and `c` by value, so each one still holds its own pair after the
// loop ends. Only the lambdas keep those numbers; the three local button tables are read during
// this call and nowhere else.
void TForm1::BindStyleHandlers() {
    // Outline-colour buttons, one row per series and one column per channel, indexed `[s - 1][c]`
    // in the same way as `StyleSamples`.
    TButton* const outline[workbench::MaxSeries][2] = {
        {Btbord10, Btbord11}, {BtBord20, BtBord21}, {BtBord30, BtBord31}, {BtBord40, BtBord41}};
    TButton* const fill[workbench::MaxSeries][2] = {
        {Btint10, Btint11}, {Btint20, Btint21}, {Btint30, Btint31}, {Btint40, Btint41}};
    TButton* const shape[workbench::MaxSeries][2] = {{BTforme10, BtForme11},
                                                     {BtForme20, BtForme21},
                                                     {BtForme30, BtForme31},
                                                     {BtForme40, BtForme41}};
    // `s` is 1-based because every handler reached from here subtracts one before it indexes a
    // style table. `c` is 0-based.
    for (int s = 1; s <= workbench::MaxSeries; ++s)
        for (int c = 0; c < workbench::ChannelCount; ++c) {
            TPaintBox* sample = StyleSamples[s - 1][c];
            sample->OnPaint = [this, s, c](TCanvas& canvas) { PaintStyleSample(s, c, canvas); };
            // The colour dialogs open once a wait of the link under way is
            // over; the other style buttons act at once.
            sample->OnMouseUp = [this, s, c](TMouseButton, TShiftState, int, int) {
                // The sample is itself the curve-colour button. Releasing any mouse button on it
                // opens the colour of its own series and channel, because the button and position
                // arguments are ignored.
                AfterWait(this, [this, s, c] { PickCurveColour(s, c); });
            };
            outline[s - 1][c]->OnClick = [this, s, c] {
                AfterWait(this, [this, s, c] { PickPointOutlineColour(s, c); });
            };
            fill[s - 1][c]->OnClick = [this, s, c] {
                AfterWait(this, [this, s, c] { PickPointFillColour(s, c); });
            };
            // A shape click changes the style at once, with no dialog, so it is not routed through
            // `AfterWait`.
            shape[s - 1][c]->OnClick = [this, s, c] { CyclePointShape(s, c); };
        }
    // These width and size buttons carry no series. `StepSelectedStyle` applies each one to the
    // graph's selected series.
    BtEpaisseurPlus->OnClick = [this] { BtEpaisseurPlusClick(); };
    BtEpaisseurMoins->OnClick = [this] { BtEpaisseurMoinsClick(); };
    BtPointPlus->OnClick = [this] { BtPointPlusClick(); };
    BtPointMoins->OnClick = [this] { BtPointMoinsClick(); };
    BtepaisseurBordPlus->OnClick = [this] { BtepaisseurBordPlusClick(); };
    BtEpaisseurBordMoins->OnClick = [this] { BtEpaisseurBordMoinsClick(); };

    ActionCouleurFond->OnExecute = [this] { ActionCouleurFondExecute(); };
    // The menu item runs the action rather than calling the handler, so both paths end in
    // `ActionCouleurFondExecute`.
    Couleurdufond1->OnClick = [this] { ActionCouleurFond->Execute(); };
    N1point->OnClick = [this] { N1pointClick(); };
    N2points->OnClick = [this] { N2pointsClick(); };
    N3points->OnClick = [this] { N3pointsClick(); };
    Couleur1->OnClick = [this] { Couleur1Click(); };
    Couleur2->OnClick = [this] { Couleur2Click(); };
    Couleurgrille1->OnClick = [this] { Couleurgrille1Click(); };
    Couleurgrille2->OnClick = [this] { Couleurgrille2Click(); };
    Grille1->OnClick = [this] { Grille1Click(); };
    Grille2->OnClick = [this] { Grille2Click(); };
    RAZparams->OnClick = [this] { RAZparamsClick(); };
    Enregistreroptions1->OnClick = [this] { Enregistreroptions1Click(); };

    // Suffix 0 or 1 is the channel. Up raises and down lowers. "max" moves the top of the display
    // range and "min" moves its bottom.
    SBmax0->OnUpClick = [this] { RaiseDisplayMax(0); };
    SBmax0->OnDownClick = [this] { LowerDisplayMax(0); };
    SBmin0->OnUpClick = [this] { RaiseDisplayMin(0); };
    SBmin0->OnDownClick = [this] { LowerDisplayMin(0); };
    SBmax1->OnUpClick = [this] { RaiseDisplayMax(1); };
    SBmax1->OnDownClick = [this] { LowerDisplayMax(1); };
    SBmin1->OnUpClick = [this] { RaiseDisplayMin(1); };
    SBmin1->OnDownClick = [this] { LowerDisplayMin(1); };
}

// ---------------------------------------------------------------- samples

void TForm1::PaintStyleSample(int s, int c, TCanvas& canvas) {
    // The switches come from the display boxes as the graph reads them.
    SyncGraphState();
    // The sample is drawn from the same `Style` tables and line scale that the graph uses.
    workbench::DrawStyleSample(canvas, s, c, Style, Graph.LineScale, GraphBitmap->Height());
}

// `s` == 0 repaints the samples of every series; any other value repaints only that series. For
// example, `RepaintStyles(2)` repaints `StyleSamples[1][c]` for every channel. The graph is
// invalidated in both cases.
void TForm1::RepaintStyles(int s) {
    // A running measurement redraws the bitmap itself: the repaint then
    // only shows it.
    PaintBox1->Invalidate();
    for (int series = 1; series <= workbench::MaxSeries; ++series)
        if (s == 0 || series == s)
            for (int c = 0; c < workbench::ChannelCount; ++c)
                StyleSamples[series - 1][c]->Repaint();
}

// ------------------------------------------------------- colour dialogs

namespace {

// The colour dialog preset with colour; the choice stored when confirmed.
void AskColour(TColor& colour) {
    // `chosen` starts as the current colour and is written back only on a confirmed choice. A
    // cancelled dialog leaves the stored colour as it was.
    uint32_t chosen = colour;
    if (platform::Dialogs().ChooseColor(chosen))
        colour = chosen;
}

} // namespace

// The samples of series `s` are repainted even when the dialog was cancelled.
void TForm1::PickCurveColour(int s, int c) {
    AskColour(Style.CurveColor[s - 1][c]);
    RepaintStyles(s);
}

void TForm1::PickPointOutlineColour(int s, int c) {
    AskColour(Style.PointStyle[s - 1][c].OutlineColor);
    RepaintStyles(s);
}

void TForm1::PickPointFillColour(int s, int c) {
    AskColour(Style.PointStyle[s - 1][c].FillColor);
    RepaintStyles(s);
}

// Used for axis and grid colours, which belong to no series. Only the graph is redrawn and no
// sample is repainted.
void TForm1::PickColour(TColor& colour) {
    AskColour(colour);
    PaintBox1->Invalidate();
}

// The background colour repaints the samples of every series together with the graph.
void TForm1::ActionCouleurFondExecute() {
    AskColour(Style.BackgroundColor);
    RepaintStyles(0);
}

void TForm1::Couleur1Click() {
    PickColour(Style.AxisColor[0]);
}

void TForm1::Couleur2Click() {
    PickColour(Style.AxisColor[1]);
}

void TForm1::Couleurgrille1Click() {
    PickColour(Style.GridColor[0]);
}

void TForm1::Couleurgrille2Click() {
    PickColour(Style.GridColor[1]);
}

// ------------------------------------------------------ widths and shapes

void TForm1::CyclePointShape(int s, int c) {
    // A reference into the style, so the next shape is written back in place.
    int32_t& shape = Style.PointStyle[s - 1][c].Shape;
    shape = workbench::NextPointShape(shape);
    RepaintStyles(s);
}

void TForm1::StepSelectedStyle(workbench::StyleStep what, bool up) {
    // Brings `Graph.SelectedSeries` up to date before it is read. The step then changes only that
    // series and repaints only its samples.
    SyncGraphState();
    const int s = Graph.SelectedSeries;
    workbench::StepSeriesStyle(Style, s, what, up);
    RepaintStyles(s);
}

void TForm1::BtepaisseurBordPlusClick() {
    StepSelectedStyle(workbench::StyleStep::OutlineWidth, true);
}

void TForm1::BtEpaisseurBordMoinsClick() {
    StepSelectedStyle(workbench::StyleStep::OutlineWidth, false);
}

void TForm1::BtEpaisseurPlusClick() {
    StepSelectedStyle(workbench::StyleStep::CurveWidth, true);
}

void TForm1::BtEpaisseurMoinsClick() {
    StepSelectedStyle(workbench::StyleStep::CurveWidth, false);
}

void TForm1::BtPointPlusClick() {
    StepSelectedStyle(workbench::StyleStep::PointSize, true);
}

void TForm1::BtPointMoinsClick() {
    StepSelectedStyle(workbench::StyleStep::PointSize, false);
}

// ------------------------------------------------------------ graph menu

void TForm1::N1pointClick() {
    // Only the graph is redrawn, because no sample shows the axis width.
    Style.AxisWidth = 1;
    PaintBox1->Invalidate();
}

void TForm1::N2pointsClick() {
    Style.AxisWidth = 2;
    PaintBox1->Invalidate();
}

void TForm1::N3pointsClick() {
    Style.AxisWidth = 3;
    PaintBox1->Invalidate();
}

void TForm1::Grille1Click() {
    Grille1->SetChecked(!Grille1->Checked());
    // Any nonzero flag counts as on and becomes 0; a 0 flag becomes 1.
    Style.GridOn[0] = Style.GridOn[0] != 0 ? 0 : 1;
    PaintBox1->Invalidate();
}

void TForm1::Grille2Click() {
    Grille2->SetChecked(!Grille2->Checked());
    Style.GridOn[1] = Style.GridOn[1] != 0 ? 0 : 1;
    PaintBox1->Invalidate();
}

// ---------------------------------------------------------- range buttons

void TForm1::MoveRange(int c, workbench::RangeMove move) {
    // Refreshes `Graph.SelectedSeries` before the range is moved. XY and manual modes pass `xy` as
    // true. The graph is redrawn only when `MoveDisplayRange` reports a change. For example,
    // `LowerDisplayMax(1)` leads to `MoveRange(1, LowerTop)`.
    SyncGraphState();
    const bool xy = AcqMode == workbench::ModeXY || AcqMode == workbench::ModeManual;
    if (workbench::MoveDisplayRange(MeasurementRecord, Graph.SelectedSeries, c, xy, move))
        PaintBox1->Invalidate();
}

void TForm1::LowerDisplayMax(int c) {
    MoveRange(c, workbench::RangeMove::LowerTop);
}

void TForm1::RaiseDisplayMax(int c) {
    MoveRange(c, workbench::RangeMove::RaiseTop);
}

void TForm1::LowerDisplayMin(int c) {
    MoveRange(c, workbench::RangeMove::LowerBottom);
}

void TForm1::RaiseDisplayMin(int c) {
    MoveRange(c, workbench::RangeMove::RaiseBottom);
}

} // namespace kvel1
