#include "core/data/StartArguments.h"
#include "core/windows/ProgramPrompter.h"
#include "core/program/ProgramStart.h"
#include "core/windows/TfrmMain.h"
#include "platform/Clock.h"
#include "platform/InstanceLock.h"
#include "platform/Paths.h"
#include "platform/PrivateFiles.h"
#include "platform/widgets/CommandGuard.h"

#include <QApplication>

// QUILLON_STATE_REPORT=<file>: a diagnostic option. Once start-up is complete the program writes the
// main window's caption, menu items and tool buttons with their states into that file and ends.
static void reportStateAndQuitWhenReady(TfrmMain *frmMain)
{
    const QString reportPath = qEnvironmentVariable("QUILLON_STATE_REPORT");
    if (reportPath.isEmpty())
        return;
    QObject::connect(frmMain, &TfrmMain::ready, frmMain, [frmMain, reportPath] {
        platform::paths::writeFileAtomically(reportPath, frmMain->stateReport().toUtf8());
        QCoreApplication::quit();
    });
}

int main(int argc, char **argv)
{
    // Its files hold patient and payment data: none of them is open to other users.
    platform::keepNewFilesFromOthers();
    platform::GuardedApplication app(argc, argv);
    // The application title (message boxes carry it); windows keep their own captions unchanged.
    QApplication::setApplicationName(QStringLiteral("Tessaline"));
    ProgramPrompter prompter;
    platform::GuardedApplication::setPrompter(&prompter);

    // One running copy per user. Nothing else is created, connected or written before this.
    platform::InstanceLock lock(QStringLiteral("MyMutex2"));
    if (!lock.tryAcquire()) {
        prompter.showMessage(QStringLiteral("Tessaline is already running."));
        return 0;
    }

    RunValues values;
    StartArguments::resolve(QApplication::arguments().mid(1), StartArguments::MedisoftRegistry::current(), values);
    if (values.ReceiverCode.isEmpty()) {
        prompter.showMessage(StartArguments::notStartedFromMedisoftMessage(values));
        return 0;
    }

    platform::SystemClock clock;
    ProgramStart start(values, prompter, clock);
    start.createAll();
    prompter.setParent(start.frmMain);
    reportStateAndQuitWhenReady(start.frmMain);
    const int code = QApplication::exec();
    platform::GuardedApplication::setPrompter(nullptr);
    return code;
}
