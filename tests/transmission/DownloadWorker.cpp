// One clerk's "Download Reports", run as a child process by the tests of downloads cut short:
//   download_worker <settings file> <working folder> <reports folder> <host> <login> <events file>
//                   [<stop point> [<n>]]
// Receives with the Availity routine (over the connection type of the settings, SFTP in the tests)
// through the dispatch, filing what it fetches in the reports index and the 835 list as the program
// does. Every named moment reached is appended to <events file> as "<point> <file name>"; at the
// <n>-th (first when not given) <stop point> the process kills itself, as a power cut or a killed
// program would end it. Exit 0 when the download ran to its end.
#include "platform/CrashPoints.h"
#include "remittance/viewer/RemittanceHandoff.h"
#include "reports/index/ReportsIndex.h"
#include "tests/support/ScriptedPrompter.h"
#include "transmission/dispatch/TransmissionDispatch.h"
#include "transmission/road/ReportFiling.h"
#include "transmission/session/DownloadedFiles.h"
#include "tests/transmission/NoLibraries.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <stdexcept>

namespace {

class Sessions final : public SessionRoutines {
public:
    Sessions(const TransmissionSettings &settings, FtpSession::Hooks hooks) : session_(settings, std::move(hooks)) {}
    bool SetupFTP() override { return true; }
    bool runRoutine(const RoutineCall &call) override
    {
        last_ = session_.run(call);
        return last_.sent;
    }
    int ReceivedFiles() const override { return last_.receivedFiles; }
    bool FileReceived() const override { return last_.fileReceived; }
    bool Connected() const override { return last_.connected; }

private:
    FtpSession session_;
    SessionOutcome last_;
};

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 6)
        return 2;
    const QString work = args.at(1);
    const QString reports = args.at(2);
    const QString stopAt = args.value(6);
    int stopsLeft = args.size() > 7 ? args.at(7).toInt() : 1;

    QFile events(args.at(5));
    if (!events.open(QIODevice::Append))
        return 2;
    platform::crashpoints::setHook([&](const char *point, const QString &path) {
        events.write(QByteArray(point) + ' ' + QFileInfo(path).fileName().toUtf8() + '\n');
        events.flush();
        if (stopAt == QLatin1String(point) && --stopsLeft == 0)
            std::raise(SIGKILL);
    });

    const TransmissionSettings settings(args.at(0), QString());
    testsupport::ScriptedPrompter prompter;
    DownloadedFiles downloads([](const QString &, const QString &, const QString &) -> QString {
                                  throw std::runtime_error("no encrypted reports in this test");
                              },
                              [&prompter](const QString &m) { prompter.shown << m; });
    platform::db::Connection db;
    db.openFolder(reports);
    ReportsIndexHandoffs handoffs;
    handoffs.addRemittance = remittanceHandoff();
    handoffs.decryptFiles = reportfiling::decryptHandoff(downloads, work, [] { return QString(); });
    ReportsIndex index(db, reports, QStringLiteral("AVAILITY"), handoffs);
    index.SetupDB();

    FtpSession::Hooks hooks;
    hooks.message = [&prompter](const QString &m) { prompter.shown << m; };
    hooks.addFile = reportfiling::registrar(index, [&prompter](const QStringList &m) { prompter.shown << m; });
    Sessions sessions(settings, hooks);
    NoDialup dialup;
    NoEncryption encryptor;
    const QString host = args.at(3);
    TransmissionDispatch dispatch(TransmissionDispatch::Services{
        settings, prompter, sessions, dialup, encryptor, [host] { return ReceiverLine{{}, {}, {}, host, {}, {}}; }, {},
        [&] { prompter.shown << index.ImportNew(work); }});
    DispatchInputs in;
    in.clearinghouseCode = QStringLiteral("AVAILITY");
    in.connectionType = 2;
    in.submitterId = args.at(4);
    in.workingFolder = work;
    dispatch.ReceiveOnly(in);
    for (const QString &message : std::as_const(prompter.shown))
        std::fprintf(stderr, "%s\n", qPrintable(message));
    return 0;
}
