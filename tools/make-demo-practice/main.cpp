// make-demo-practice: makes a demo practice database (MWDDF.ADD) for the program, its tests and
// its benchmarks, and optionally points the per-user registry values at it.

#include "platform/PrivateFiles.h"
#include "platform/Registry.h"
#include "tools/make-demo-practice/DemoPractice.h"
#include "tools/make-demo-practice/ReceiverRows.h"
#include "tools/common/ExitStatus.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "make-demo-practice: %s\n", qPrintable(message));
    return 1;
}

bool readNumber(const QString &text, long long low, long long high, long long &out)
{
    bool ok = false;
    out = text.toLongLong(&ok);
    return ok && out >= low && out <= high;
}

// A folder whose name the practice settings cannot give back as it is: the program reads a backslash
// in a folder as a separator, and a settings line ends at a line break.
bool unstorableFolder(const QString &folder)
{
    for (const QChar c : folder)
        if (c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

}  // namespace

int main(int argc, char **argv)
{
    // Its files hold patient and payment data: none of them is open to other users.
    platform::keepNewFilesFromOthers();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("make-demo-practice"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Makes a demo practice database (MWDDF.ADD) in a data folder."));
    parser.addHelpOption();
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("The practice's data folder (required)."), QStringLiteral("folder"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed of the practice's data (default 1)."), QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption version(QStringLiteral("data-version"), QStringLiteral("The practice's data version (default 28)."),
                                     QStringLiteral("n"), QStringLiteral("28"));
    const QCommandLineOption claims(QStringLiteral("claims"), QStringLiteral("Everyday claims besides the special cases (default 200)."),
                                    QStringLiteral("n"), QStringLiteral("200"));
    const QCommandLineOption institutional(QStringLiteral("institutional"),
                                           QStringLiteral("Percent of the everyday claims billed to the institutional receiver DEMUB (default 0)."),
                                           QStringLiteral("percent"), QStringLiteral("0"));
    const QCommandLineOption root(QStringLiteral("root"), QStringLiteral("The root data path (default: the data folder's parent)."),
                                  QStringLiteral("folder"));
    const QCommandLineOption registerIt(QStringLiteral("register"),
                                        QStringLiteral("Point the registry values of the practice software (and the practice "
                                                       "database's server address) at the new practice."));
    const QCommandLineOption replace(QStringLiteral("replace"), QStringLiteral("Replace an existing practice database."));
    const QCommandLineOption postgres(QStringLiteral("postgres"),
                                      QStringLiteral("Make the practice in a PostgreSQL database instead: \"host=… port=… dbname=… user=…\"; "
                                                     "the password is the practice database password setting."),
                                      QStringLiteral("connection"));
    parser.addOptions({data, seed, version, claims, institutional, root, registerIt, replace, postgres});
    parser.process(app);

    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument %1.").arg(parser.positionalArguments().first()));
    if (!parser.isSet(data) || parser.value(data).isEmpty())
        return fail(QStringLiteral("--data <folder> is required."));

    for (const QCommandLineOption *folder : {&data, &root})
        if (parser.isSet(*folder) && unstorableFolder(parser.value(*folder)))
            return fail(QStringLiteral("--%1: the folder \"%2\" has a backslash or a line break in its name, which the "
                                       "practice settings cannot keep as given. Choose a folder without one.")
                            .arg(folder->names().first(), parser.value(*folder)));

    demo::DemoPracticeOptions options;
    options.dataFolder = parser.value(data);
    options.replace = parser.isSet(replace);
    if (parser.isSet(postgres)) {
        QString error;
        const std::optional<platform::db::ServerAddress> server = platform::db::ServerAddress::parse(parser.value(postgres), &error);
        if (!server)
            return fail(QStringLiteral("--postgres: %1").arg(error));
        options.server = *server;
    }
    long long number = 0;
    if (!readNumber(parser.value(seed), 0, LLONG_MAX, number))
        return fail(QStringLiteral("--seed needs a whole number of 0 or more."));
    options.seed = std::uint64_t(number);
    if (!readNumber(parser.value(version), 1, 99, number))
        return fail(QStringLiteral("--data-version needs a whole number from 1 to 99."));
    options.dataVersion = int(number);
    if (!readNumber(parser.value(claims), 0, demo::MaximumClaims, number))
        return fail(QStringLiteral("--claims needs a whole number from 0 to %1.").arg(demo::MaximumClaims));
    options.claims = int(number);
    if (!readNumber(parser.value(institutional), 0, 100, number))
        return fail(QStringLiteral("--institutional needs a percent from 0 to 100."));
    options.institutionalPercent = int(number);
    const QString rootFolder = parser.isSet(root) ? parser.value(root)
                                                  : QFileInfo(QDir(options.dataFolder).absolutePath()).absolutePath();

    try {
        const demo::DemoPracticeSummary summary = demo::makeDemoPractice(options);
        std::printf("Made %s: %d claims, %d patients and insureds, %d transactions.\n", qPrintable(summary.databasePath),
                    summary.claims, summary.patients, summary.transactions);
        if (parser.isSet(registerIt)) {
            platform::Registry registry;
            demo::registerDemoPractice(registry, options.dataFolder, rootFolder, demo::DemoReceiverCode);
            // The program opens the practice where it was made: the server, or (address cleared) the file.
            options.server.writeTo(registry);
            std::printf("Registered it in %s with receiver %s.\n", qPrintable(registry.path()), qPrintable(demo::DemoReceiverCode));
        }
    } catch (const std::exception &e) {
        fail(QString::fromUtf8(e.what()));
        return toolexit::statusFor(e, 1);
    }
    return 0;
}
