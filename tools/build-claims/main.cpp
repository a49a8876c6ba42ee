// build-claims: builds the 837 file of a practice without a window, through the program's own build
// (the Claim Options of the receiver, the claim selection with the eleven filters, the loop writers),
// and prints the file's path, the build messages and the claims written.
//
// Exit status: 0 a file was built, 1 the build found problems (no file), 2 bad arguments, 3 another
// workstation was building or sending the practice's claims (nothing was built).

#include "tools/build-claims/BuildClaimsRun.h"
#include "platform/PrivateFiles.h"

#include <QCoreApplication>
#include <QCommandLineParser>

#include <cstdio>

namespace {

struct Filter {
    const char *name;
    const char *description;
};

// The eleven filters, in the order the build takes them.
const Filter kFilters[] = {
    {"chart-from", "First chart number."},
    {"chart-to", "Last chart number."},
    {"claim-from", "First claim number."},
    {"claim-to", "Last claim number."},
    {"provider-from", "First provider code."},
    {"provider-to", "Last provider code."},
    {"billing-code-from", "First billing code."},
    {"billing-code-to", "Last billing code."},
    {"created-from", "First date created (mm/dd/yyyy)."},
    {"created-to", "Last date created (mm/dd/yyyy)."},
    {"batch", "Batch number."},
};

int badArguments(const QString &message)
{
    std::fprintf(stderr, "build-claims: %s\nTry build-claims --help.\n", qPrintable(message));
    return buildclaims::BadArguments;
}

}  // namespace

int main(int argc, char **argv)
{
    // Its files hold patient and payment data: none of them is open to other users.
    platform::keepNewFilesFromOthers();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("build-claims"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Builds the 837 claim file of a practice for one receiver."));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help."));
    const QCommandLineOption kind(QStringLiteral("kind"), QStringLiteral("P professional (default) or I institutional."),
                                  QStringLiteral("P|I"), QStringLiteral("P"));
    const QCommandLineOption sequence(QStringLiteral("sequence"),
                                      QStringLiteral("P primary (default) or S secondary claims."), QStringLiteral("P|S"),
                                      QStringLiteral("P"));
    const QCommandLineOption diagnostic(QStringLiteral("diagnostic"),
                                        QStringLiteral("A file to look at: numbered segments, one per line."));
    parser.addOptions({help, kind, sequence, diagnostic});
    QList<QCommandLineOption> filters;
    for (const Filter &filter : kFilters) {
        filters << QCommandLineOption(QLatin1String(filter.name), QLatin1String(filter.description), QStringLiteral("value"));
        parser.addOption(filters.back());
    }
    parser.addPositionalArgument(QStringLiteral("receiver"), QStringLiteral("The EDI receiver code."));
    parser.addPositionalArgument(QStringLiteral("data-folder"), QStringLiteral("The practice's data folder."));

    if (!parser.parse(QCoreApplication::arguments()))
        return badArguments(parser.errorText());
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return buildclaims::FileBuilt;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 2)
        return badArguments(QStringLiteral("give the receiver code and the data folder."));

    buildclaims::Request request;
    request.receiverCode = positional.at(0);
    request.dataFolder = positional.at(1);
    request.claimType = parser.value(kind).toUpper();
    request.sequence = parser.value(sequence).toUpper();
    request.diagnostic = parser.isSet(diagnostic);
    if (request.claimType != QLatin1String("P") && request.claimType != QLatin1String("I"))
        return badArguments(QStringLiteral("--kind is P or I."));
    if (request.sequence != QLatin1String("P") && request.sequence != QLatin1String("S"))
        return badArguments(QStringLiteral("--sequence is P or S."));
    for (const QCommandLineOption &filter : filters)
        request.filters << parser.value(filter);

    return buildclaims::run(request, stdout, stderr);
}
