// The main window: program-wide state, construction and handler bindings.
#include "kvel1.h"

#include "gui/Canvas.h"

#include <QAction>

namespace kvel1 {

bool InterfaceOpen = false;
bool ConnectGivenUp = false;
int32_t PrinterIndex = -1;

workbench::MeasurementSet MeasurementRecord{};

TForm1* Form1 = nullptr;

// The order matters: the control tables and handlers read component pointers that CreateComponents
// sets.
TForm1::TForm1() {
    CreateComponents();
    FillControlTables();
    BindHandlers();
    // The bitmap takes PaintBox1's size at construction time, so PaintBox1 must already exist.
    GraphBitmap = std::make_unique<TBitmap>(PaintBox1->Width(), PaintBox1->Height());
    // Every wait of the link outside a measurement: nothing ends it.
    WindowWaitKeeper = std::make_unique<TWaitKeeper>([] { return false; }, ControlsActingInWaits());
    // The wait cursor shows only for waits longer than WaitCursorDelayMs.
    WindowWaitKeeper->SetWaitCursorAfter(WaitCursorDelayMs);
    if (!Form1)
        Form1 = this;
}

TForm1::~TForm1() {
    if (Form1 == this)
        Form1 = nullptr;
}

// Maps the named controls to numbered tables. The last index of the box table is pale, line,
// points. For example, series 2, second channel, line box: cbs2L2 is stored at
// CurveBoxes[1][1][1].
void TForm1::FillControlTables() {
    TCheckBox* const boxes[workbench::MaxSeries][workbench::ChannelCount][3] = {
        {{cbS1g1, cbs1L1, cbs1p1}, {cbs1g2, cbs1L2, cbs1p2}},
        {{cbs2g1, cbs2L1, cbs2p1}, {cbs2g2, cbs2L2, cbs2p2}},
        {{cbs3g1, cbs3L1, cbs3p1}, {cbs3g2, cbs3L2, cbs3p2}},
        {{cbs4g1, cbs4L1, cbs4p1}, {cbs4g2, cbs4L2, cbs4p2}}};
    TGroupBox* const groups[workbench::MaxSeries] = {GBS1, GBS2, GBS3, GBS4};
    TSpeedButton* const buttons[workbench::MaxSeries] = {BTS1, BTS2, BTS3, BTS4};
    TPaintBox* const samples[workbench::MaxSeries][workbench::ChannelCount] = {
        {PB10, PB11}, {PB20, PB21}, {PB30, PB31}, {PB40, PB41}};
    for (int s = 0; s < workbench::MaxSeries; ++s) {
        SeriesBoxes[s] = groups[s];
        SeriesButtons[s] = buttons[s];
        for (int c = 0; c < workbench::ChannelCount; ++c) {
            StyleSamples[s][c] = samples[s][c];
            for (int k = 0; k < 3; ++k)
                CurveBoxes[s][c][k] = boxes[s][c][k];
        }
    }
}

void TForm1::BindHandlers() {
    OnCreate = [this] { FormCreate(); };
    OnClose = [this](TCloseAction& action) { FormClose(action); };
    OnKeyDown = [this](uint16_t& key, TShiftState shift) { FormKeyDown(key, shift); };
    OnResize = [this] { FormResize(); };

    ActionQuitter->OnExecute = [this] { ActionQuitterExecute(); };
    ActionLire->OnExecute = [this] { ActionLireExecute(); };
    ActionRAZ->OnExecute = [this] { ActionRAZExecute(); };
    ActionAfficheurs->OnExecute = [this] { ActionAfficheursExecute(); };
    ActionAffGeants->OnExecute = [this] { ActionAffGeantsExecute(); };
    ActionTable->OnExecute = [this] { ActionTableExecute(); };
    ActionCopierTableau->OnExecute = [this] { ActionCopierTableauExecute(); };
    ActionCopierImage->OnExecute = [this] { ActionCopierImageExecute(); };
    ActionAide1->OnExecute = [this] { ActionAide1Execute(); };
    ActionApropos->OnExecute = [this] { ActionAproposExecute(); };
    ActionPanneauReglages->OnExecute = [this] { ActionPanneauReglagesExecute(); };
    ActionNouvelleMesure->OnExecute = [this] { ActionNouvelleMesureExecute(); };
    ActionRefaireMesure->OnExecute = [this] { ActionRefaireMesureExecute(); };
    ActionFinMesures->OnExecute = [this] { ActionFinMesuresExecute(); };
    ActionValiderXY->OnExecute = [this] { ActionValiderXYExecute(); };
    ActionRevaliderXY->OnExecute = [this] { ActionRevaliderXYExecute(); };

    // "RAZ" is the button face of ActionRAZ: it follows the action's state.
    BtRAZ->OnClick = [this] {
        // The action's Enabled state is checked when the deferred call runs, so a click during a
        // wait does nothing if the action was disabled meanwhile.
        AfterWait(this, [this] {
            if (ActionRAZ->Enabled())
                ActionRAZ->Execute();
        });
    };
    // Any change of the action, enabled state included, updates the button; Qt drops the
    // connection when this window is destroyed.
    QObject::connect(ActionRAZ->Action(), &QAction::changed, this,
                     [this] { BtRAZ->SetEnabled(ActionRAZ->Enabled()); });

    RGVoie->OnClick = [this] { RGVoieClick(); };
    // These act during a measurement, also while the link waits: the
    // choice shows at once, and is acted on once the wait is over (a new
    // interval ends the acquisition and starts it again).
    CBdelta_t->OnCloseUp = [this] {
        // The index is captured at close-up. If the user picks 3 and then 5 within one wait, the
        // call for 3 sees 5 and skips, so only the call for 5 acts.
        const int chosen = CBdelta_t->ItemIndex();
        AfterWait(this, [this, chosen] {
            // A later choice in the same wait stands for this one.
            if (CBdelta_t->ItemIndex() == chosen)
                CBdelta_tCloseUp();
        });
    };
    // These are deferred without such a check: each change runs its handler once the wait is over.
    NbMesures->OnChange = [this] { AfterWait(this, [this] { NbMesuresChange(); }); };
    RGvoieSynchro->OnClick = [this] { AfterWait(this, [this] { RGvoieSynchroClick(); }); };
    SBnivdec->OnDownClick = [this] { AfterWait(this, [this] { SBnivdecDownClick(); }); };
    SBnivdec->OnUpClick = [this] { AfterWait(this, [this] { SBnivdecUpClick(); }); };

    PanelY0->OnContextPopup = [this](int x, int y, bool& handled) {
        PanelY0ContextPopup(x, y, handled);
    };
    PanelY1->OnContextPopup = [this](int x, int y, bool& handled) {
        PanelY1ContextPopup(x, y, handled);
    };
    PaintBox1->OnPaint = [this](TCanvas& canvas) { PaintBox1Paint(canvas); };
    PopupMenu1->OnPopup = [this] { PopupMenu1Popup(); };
    Zero1->OnClick = [this] { Zero1Click(); };
    Zero2->OnClick = [this] { Zero2Click(); };
    EtalonOxy1->OnClick = [this] { EtalonOxy1Click(); };
    EtalonOxy2->OnClick = [this] { EtalonOxy2Click(); };
    portrait12page1->OnClick = [this] { portrait12page1Click(); };
    portrait2page1->OnClick = [this] { portrait2page1Click(); };
    N6parpageportrait1->OnClick = [this] { N6parpageportrait1Click(); };
    N1parpageportrait1->OnClick = [this] { N1parpageportrait1Click(); };
    N4parpagepaysage1->OnClick = [this] { N4parpagepaysage1Click(); };
    N1parpagepaysage1->OnClick = [this] { N1parpagepaysage1Click(); };
    // The handlers of the series controls, the graph cursors, and the styles and range buttons are
    // bound in these helpers.
    BindSeriesHandlers();
    BindCursorHandlers();
    BindStyleHandlers();

    Timer->OnTimer = [this] { TimerTimer(); };
    TimerYt->OnTimer = [this] { TimerYtTimer(); };
    TimerYY->OnTimer = [this] { TimerYYTimer(); };
    TimerXY->OnTimer = [this] { TimerXYTimer(); };
}

void TForm1::LayOut() {
    // The align engine runs first, so FormResize computes from the panels' final sizes.
    Realign();
    FormResize();
}

} // namespace kvel1
