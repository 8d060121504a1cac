/*
 * Wraps one QPrinter in a VCL-style printer: the constructor sets 300 dots per inch and, with no
 * printer installed, switches output to PDF. A document runs BeginDoc, then drawing on Canvas()
 * with NewPage between pages, then EndDoc or Abort. BeginDoc opens a QPainter on the device and a
 * TCanvas over that painter; EndDoc and Abort drop the canvas before ending and freeing the
 * painter. PrintingNow gates each of these steps, and Printer() hands out one function-static
 * instance.
 */
#include "gui/Printers.h"

#include "gui/Canvas.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <stdexcept>
#include <utility>

namespace vcl {

namespace {
constexpr int DefaultResolution = 300;
}

TPrinter::TPrinter() : Device(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    // Overrides the resolution that HighResolution chose, so page sizes are in 300-dpi pixels
    // unless the set-up dialog changes them.
    Device->setResolution(DefaultResolution);
    Device->setFullPage(false);
    // With no printer, BeginDoc later names the PDF file after Title.
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        Device->setOutputFormat(QPrinter::PdfFormat);
}

TPrinter::~TPrinter() {
    if (PrintingNow)
        Abort();
}

TPrinterOrientation TPrinter::Orientation() const {
    return Device->pageLayout().orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
}

void TPrinter::SetOrientation(TPrinterOrientation orientation) {
    Device->setPageOrientation(orientation == poLandscape ? QPageLayout::Landscape
                                                          : QPageLayout::Portrait);
}

int TPrinter::Resolution() const {
    return Device->resolution();
}
int TPrinter::PageWidth() const {
    return Device->width();
}
int TPrinter::PageHeight() const {
    return Device->height();
}

void TPrinter::SetOutputFile(const std::string& path) {
    Device->setOutputFileName(QString::fromStdString(path));
    // Clearing the path returns to the native printer only when one exists; otherwise the output
    // format is left as it was.
    if (path.empty() && !QPrinterInfo::availablePrinterNames().isEmpty())
        Device->setOutputFormat(QPrinter::NativeFormat);
    else if (!path.empty())
        Device->setOutputFormat(QPrinter::PdfFormat);
}

std::string TPrinter::OutputFile() const {
    return Device->outputFileName().toStdString();
}

std::vector<std::string> TPrinter::Printers() {
    std::vector<std::string> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        names.push_back(name.toStdString());
    return names;
}

int TPrinter::PrinterIndex() const {
    const std::vector<std::string> names = Printers();
    const std::string current = Device->printerName().toStdString();
    // An empty name and the default printer's name both give -1.
    if (current.empty() || current == QPrinterInfo::defaultPrinterName().toStdString())
        return -1;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == current)
            return static_cast<int>(i);
    return -1;
}

void TPrinter::SetPrinterIndex(int index) {
    if (!Device->outputFileName().isEmpty())
        return;
    const std::vector<std::string> names = Printers();
    if (names.empty())
        return;
    if (index >= 0 && index < static_cast<int>(names.size()))
        Device->setPrinterName(QString::fromStdString(names[static_cast<size_t>(index)]));
    else
        Device->setPrinterName(QPrinterInfo::defaultPrinterName());
}

void TPrinter::BeginDoc() {
    if (PrintingNow)
        throw std::runtime_error("Impression en cours");
    Device->setDocName(QString::fromStdString(Title));
    // For example, Title "Rapport" writes "Rapport.pdf" and an empty Title writes
    // "impression.pdf", both relative to the current folder.
    if (Device->outputFormat() == QPrinter::PdfFormat && Device->outputFileName().isEmpty())
        Device->setOutputFileName(
            QString::fromStdString((Title.empty() ? "impression" : Title) + ".pdf"));
    PagePainter = std::make_unique<QPainter>();
    // On failure the painter is dropped and PrintingNow stays false, so a later BeginDoc can try
    // again.
    if (!PagePainter->begin(Device.get())) {
        PagePainter.reset();
        throw std::runtime_error("L'imprimante n'est pas disponible");
    }
    PageCanvas = std::make_unique<TCanvas>(PagePainter.get());
    PrintingNow = true;
    Page = 1;
}

void TPrinter::NewPage() {
    if (!PrintingNow)
        return;
    Device->newPage();
    ++Page;
}

void TPrinter::EndDoc() {
    if (!PrintingNow)
        return;
    // The canvas draws through the painter, so it goes first.
    PageCanvas.reset();
    PagePainter->end();
    PagePainter.reset();
    PrintingNow = false;
}

void TPrinter::Abort() {
    if (!PrintingNow)
        return;
    Device->abort();
    PageCanvas.reset();
    // After the device's abort the painter may no longer be active, so it is ended only if it
    // still is.
    if (PagePainter->isActive())
        PagePainter->end();
    PagePainter.reset();
    PrintingNow = false;
}

TCanvas* TPrinter::Canvas() {
    // std::exchange clears the failure, so only one call throws; outside a document the failure
    // stays pending.
    if (PrintingNow && !CanvasFailure.empty())
        throw std::runtime_error(std::exchange(CanvasFailure, {}));
    return PageCanvas.get();
}
QPainter* TPrinter::Painter() const {
    return PagePainter.get();
}
QPrinter& TPrinter::QtPrinter() {
    return *Device;
}

TPrinter* Printer() {
    // Built on the first call and destroyed at program exit, where the destructor aborts any open
    // document.
    static TPrinter printer;
    return &printer;
}

} // namespace vcl
