#include "platform/widgets/CommandGuard.h"
#include "platform/widgets/QtPrompter.h"
#include "updater/windows/TfrmCVUpdate.h"
#include "core/windows/TfrmProgress.h"

#include <QApplication>
#include <QScreen>

// updatecv4 URL: replaces the file named at the end of URL, beside this program, with the one the
// address serves. Started by the main program, which ends itself right after.
int main(int argc, char **argv)
{
    // Without an address there is nothing to do: no window, nothing touched.
    if (argc < 2)
        return 0;
    platform::GuardedApplication app(argc, argv);
    const QString address = QString::fromLocal8Bit(argv[1]);   // further arguments are ignored

    TfrmProgress frmProgress;
    platform::QtPrompter prompter;
    platform::GuardedApplication::setPrompter(&prompter);
    TfrmCVUpdate frmCVUpdate(address, &frmProgress, &prompter);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        frmCVUpdate.move(screen->availableGeometry().center() - frmCVUpdate.rect().center());
    frmCVUpdate.show();
    const int code = app.exec();
    platform::GuardedApplication::setPrompter(nullptr);
    return code;
}
