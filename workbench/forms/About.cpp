/*
 * Builds a fixed dialog layout (an icon, name and version labels, three wrapped text labels and a
 * link label inside a lowered panel, plus an OK button) and then fills it from a text set.
 * SetTexts keeps the set in Current and copies each field to its label, so the link opens whatever
 * URL was set last. The first box constructed registers itself in the global AboutBox, and its
 * destructor clears that global only if it still points at this box.
 */
#include "About.h"

#include "core/Desktop.h"

namespace About {

// Holds the first about box built. It is null before one is constructed and again after that box
// is destroyed.
TAboutBox* AboutBox = nullptr;

// Default text set, applied by the constructor. Callers can take it as a base, change single
// fields and pass it to SetTexts.
AboutTexts WorkbenchAboutTexts() {
    AboutTexts texts;
    texts.ProductName = "Kestrova USB";
    texts.Version = "Version 1.0";
    texts.Authors = "Conception et programmation : l'équipe Kestrova";
    texts.Maker = "Interface de mesure USB à deux voies";
    texts.Comments = "Mesures en direct, enregistrement de séries, graphiques, tableaux et "
                     "impression pour les travaux pratiques de sciences.";
    texts.LinkText = "Site de l'éditeur";
    texts.LinkUrl = "https://www.example.org/kestrova/";
    texts.IconResource = ":/pictures/kestrova.png";
    return texts;
}

TAboutBox::TAboutBox() {
    SetCaption("A propos");
    SetClientSize(330, 236);
    SetBorderStyle(bsDialog);
    Position = poScreenCenter;

    Panel1 = new TPanel(this);
    Panel1->SetBounds(8, 8, 314, 184);
    Panel1->SetBevelOuter(bvLowered);

    ProgramIcon = new TImage(Panel1);
    ProgramIcon->SetBounds(8, 8, 64, 64);
    ProgramIcon->Stretch = true;
    ProgramIcon->Proportional = true;
    ProgramIcon->Center = true;

    // Works on a copy of the form's font, so making the product name bold leaves the other labels'
    // font unchanged.
    TFont bold = Font();
    bold.Style = fsBold;
    bold.Height = -13;
    ProductName = new TLabel(Panel1);
    ProductName->SetFont(bold);
    ProductName->SetLeft(88);
    ProductName->SetTop(12);
    Version = new TLabel(Panel1);
    Version->SetLeft(88);
    Version->SetTop(36);

    // Every wrapped label starts at left 8 and is 298 wide, which leaves 8 pixels on each side of
    // the 314-wide panel; only top and height differ.
    auto wrapped = [this](int top, int height) {
        auto* label = new TLabel(Panel1);
        label->SetAutoSize(false);
        label->SetWordWrap(true);
        label->SetBounds(8, top, 298, height);
        return label;
    };
    Copyright = wrapped(80, 16);
    Label2 = wrapped(98, 16);
    Comments = wrapped(116, 40);

    Label3 = new TLabel(Panel1);
    TFont link = Font();
    link.Color = clBlue;
    link.Style = fsUnderline;
    Label3->SetFont(link);
    Label3->SetLeft(8);
    Label3->SetTop(160);
    Label3->setCursor(Qt::PointingHandCursor);
    // A click only forwards to Label3Click, so calling Label3Click directly has the same effect as
    // clicking the link.
    Label3->OnClick = [this] { Label3Click(); };

    OKButton = new TButton(this);
    OKButton->SetCaption("OK");
    OKButton->SetBounds(127, 202, 75, 25);
    // Being both the default and the cancel button lets Enter and Escape close the box, each with
    // mrOk.
    OKButton->ModalResult = mrOk;
    OKButton->SetDefault(true);
    OKButton->Cancel = true;

    // Texts are filled before the box is registered, so the global never points at a box with
    // empty labels.
    SetTexts(WorkbenchAboutTexts());
    // Only the first box registers; a later box leaves the global on the first one.
    if (!AboutBox)
        AboutBox = this;
}

void TAboutBox::SetTexts(const AboutTexts& texts) {
    Current = texts;
    ProductName->SetCaption(texts.ProductName);
    Version->SetCaption(texts.Version);
    Copyright->SetCaption(texts.Authors);
    Label2->SetCaption(texts.Maker);
    Comments->SetCaption(texts.Comments);
    Label3->SetCaption(texts.LinkText);
    // A resource path that does not load gives a null image, and the picture is then cleared
    // rather than keeping the previous icon.
    const QImage icon(QString::fromStdString(texts.IconResource));
    if (icon.isNull())
        ProgramIcon->ClearPicture();
    else
        ProgramIcon->SetPicture(icon);
}

void TAboutBox::Label3Click() {
    // Reads the URL from Current, not from the label, which shows LinkText; the page opened is the
    // one from the last SetTexts.
    platform::ShowWebPage(Current.LinkUrl);
}

// The check keeps the registered first box in the global when some other box is destroyed.
TAboutBox::~TAboutBox() {
    if (AboutBox == this)
        AboutBox = nullptr;
}

} // namespace About
