// The oscilloscope program Trevalume1: application object, driver, start,
// message loop.
#include "EmbeddedPictures.h"
#include "TrevalumeStart.h"
#include "d2xx/Backends.h"

#include <QApplication>
#include <QIcon>

using namespace trevalume;
using namespace vcl;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InitApplication();
    InitEmbeddedPictures();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pictures/trevalume1.png")));
    d2xx::InstallDriverFromEnvironment();

    // Held in main's scope so that the single-instance lock stays taken for the whole run of the
    // program.
    std::unique_ptr<platform::SingleInstance> lock;
    const TrevalumeStartResult started = StartTrevalume({}, lock);
    // Only a refused lock ends with status 1; a second instance or a failed window creation ends
    // with 0, and the message loop never runs.
    if (started != TrevalumeStartResult::Running)
        return started == TrevalumeStartResult::LockRefused ? 1 : 0;
    return Application->Run();
}
