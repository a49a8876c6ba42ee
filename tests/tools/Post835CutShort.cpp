// One post-835 command cut short as a killed process is: it runs the tool's own road and kills itself
// (SIGKILL, nothing flushed, no destructor run) right after its Nth database commit.
//   post835_cut_short <N> <receiver> <data folder> post|undo <id>
// Run to its end without reaching the Nth commit, it prints "commits <count>" after the tool's own
// lines and exits with the tool's exit status.
#include "platform/CrashPoints.h"
#include "platform/PrivateFiles.h"
#include "tools/post-835/Post835Run.h"

#include <QCoreApplication>
#include <QStringList>

#include <csignal>
#include <cstdio>

int main(int argc, char **argv)
{
    platform::keepNewFilesFromOthers();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 5)
        return 2;
    const int killAt = args.at(0).toInt();
    int commits = 0;
    platform::crashpoints::setHook([&commits, killAt](const char *point, const QString &) {
        if (qstrcmp(point, "committed") == 0 && ++commits == killAt)
            std::raise(SIGKILL);
    });
    post835::Request request;
    request.receiverCode = args.at(1);
    request.dataFolder = args.at(2);
    request.command = args.at(3) == QLatin1String("undo") ? post835::Command::Undo : post835::Command::Post;
    request.eobId = args.at(4).toInt();
    const int status = post835::run(request, stdout, stderr);
    std::printf("commits %d\n", commits);
    return status;
}
