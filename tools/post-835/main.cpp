// post-835: posts the remittances of the 835 list without a window, through the program's own path.
//
//   post-835 <receiver> <data folder> list
//       one line per row of the 835 list:
//       EOB <id> payer <payer> check <TRN02> amount <BPR02> posted <yes|no> duplicate-of <id or ->
//   post-835 <receiver> <data folder> post <id> [--carrier CODE] [--yes]
//       maps the payer to the carrier given, else to the one the list remembers for the payer, else to
//       the one carrier whose payer ID is the remittance's; reviews it unless it is applied and posted; posts it and
//       prints "posted <n> failed <m> deposit <number or ->" and the reasons of lines not posted.
//       --yes answers the posting's questions with Yes, otherwise they are answered No.
//   post-835 <receiver> <data folder> undo <id>
//       takes the posting back out and prints "undone <n> kept <m>".
//
// Exit status: 0 done (every line carrying a payment is in the practice; an undo kept nothing), 1 a
// line carrying a payment not posted for any reason, or the command refused (the message on standard
// error), 2 bad arguments, 4 posted and marked applied, but money is left for the clerk to enter by
// hand (provider-level adjustments, claims' money no service line carries, named in the output), 5 the
// database server refused the work.

#include "tools/post-835/Post835Run.h"
#include "platform/PrivateFiles.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

int badArguments(const QString &message)
{
    std::fprintf(stderr, "post-835: %s\nUsage: post-835 <receiver> <data folder> list | post <id> [--carrier CODE] [--yes] "
                         "| undo <id>\n",
                 qPrintable(message));
    return post835::BadArguments;
}

}  // namespace

int main(int argc, char **argv)
{
    // Its files hold patient and payment data: none of them is open to other users.
    platform::keepNewFilesFromOthers();
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    post835::Request request;
    request.yes = args.removeAll(QStringLiteral("--yes")) > 0;
    const qsizetype carrierAt = args.indexOf(QStringLiteral("--carrier"));
    if (carrierAt >= 0) {
        if (carrierAt + 1 >= args.size() || args.at(carrierAt + 1).startsWith(QLatin1String("--")))
            return badArguments(QStringLiteral("--carrier needs a carrier code."));
        request.carrier = args.at(carrierAt + 1);
        args.remove(carrierAt, 2);
    }
    for (const QString &arg : args) {
        if (arg.startsWith(QLatin1String("--")))
            return badArguments(QStringLiteral("unknown option %1.").arg(arg));
    }
    if (args.size() < 3)
        return badArguments(QStringLiteral("a receiver, a data folder and a command are needed."));
    request.receiverCode = args.at(0);
    request.dataFolder = args.at(1);
    const QString command = args.at(2);
    if (command == QLatin1String("list")) {
        if (args.size() != 3 || request.yes || carrierAt >= 0)
            return badArguments(QStringLiteral("list takes no more arguments."));
        request.command = post835::Command::List;
    } else if (command == QLatin1String("post") || command == QLatin1String("undo")) {
        request.command = command == QLatin1String("post") ? post835::Command::Post : post835::Command::Undo;
        bool number = false;
        request.eobId = args.value(3).toInt(&number);
        if (args.size() != 4 || !number || request.eobId <= 0)
            return badArguments(QStringLiteral("%1 takes one EOB ID.").arg(command));
        if (request.command == post835::Command::Undo && (request.yes || carrierAt >= 0))
            return badArguments(QStringLiteral("undo takes no options."));
    } else {
        return badArguments(QStringLiteral("unknown command %1.").arg(command));
    }
    return post835::run(request, stdout, stderr);
}
