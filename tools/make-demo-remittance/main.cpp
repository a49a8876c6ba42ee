// make-demo-remittance: writes an 835 remittance that answers claims the demo practice has sent, to a
// file or straight into the 835 list of a receiver's reports folder, as if it had been downloaded.

#include "core/data/TdmQuery.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/PrivateFiles.h"
#include "platform/db/Connection.h"
#include "remittance/viewer/RemittanceFiler.h"
#include "tools/common/ExitStatus.h"
#include "tools/common/PracticeStart.h"
#include "tools/make-demo-remittance/DemoRemittance.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <climits>
#include <cstdio>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "make-demo-remittance: %s\n", qPrintable(message));
    return 1;
}

bool readNumber(const QString &text, long long low, long long high, long long &out)
{
    bool ok = false;
    out = text.toLongLong(&ok);
    return ok && out >= low && out <= high;
}

}  // namespace

int main(int argc, char **argv)
{
    // Its files hold patient and payment data: none of them is open to other users.
    platform::keepNewFilesFromOthers();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("make-demo-remittance"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes an 835 remittance answering claims the demo practice has sent."));
    parser.addHelpOption();
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("The practice's data folder (required)."), QStringLiteral("folder"));
    const QCommandLineOption receiver(QStringLiteral("receiver"), QStringLiteral("Whose claims are answered (default DEMO01)."),
                                      QStringLiteral("code"), QStringLiteral("DEMO01"));
    const QCommandLineOption claims(QStringLiteral("claims"), QStringLiteral("Claims answered (default: every claim sent)."),
                                    QStringLiteral("n"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed of the payer's answers (default 1)."),
                                  QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption date(QStringLiteral("date"), QStringLiteral("Payment date, yyyy-mm-dd (default 2011-10-31)."),
                                  QStringLiteral("date"), QStringLiteral("2011-10-31"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Write the 835 to this file."), QStringLiteral("file"));
    const QCommandLineOption oneSet(QStringLiteral("one-set"),
                                    QStringLiteral("Every claim in one transaction set, paid by one carrier (for benchmarks)."));
    const QCommandLineOption registerIt(QStringLiteral("register"),
                                        QStringLiteral("Put the 835 into the receiver's 835 list, as a downloaded remittance."));
    parser.addOptions({data, receiver, claims, seed, date, out, oneSet, registerIt});
    parser.process(app);

    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument %1.").arg(parser.positionalArguments().first()));
    if (!parser.isSet(data) || parser.value(data).isEmpty())
        return fail(QStringLiteral("--data <folder> is required."));
    if (parser.isSet(out) == parser.isSet(registerIt))
        return fail(QStringLiteral("give either --out <file> or --register."));

    demo::DemoRemittanceOptions options;
    options.dataFolder = parser.value(data);
    options.receiver = parser.value(receiver);
    long long number = 0;
    if (!readNumber(parser.value(seed), 0, LLONG_MAX, number))
        return fail(QStringLiteral("--seed needs a whole number of 0 or more."));
    options.seed = std::uint64_t(number);
    if (parser.isSet(claims)) {
        if (!readNumber(parser.value(claims), 1, 1000000, number))
            return fail(QStringLiteral("--claims needs a whole number from 1 to 1000000."));
        options.claims = int(number);
    }
    options.oneSet = parser.isSet(oneSet);
    options.paymentDate = QDate::fromString(parser.value(date), Qt::ISODate);
    if (!options.paymentDate.isValid())
        return fail(QStringLiteral("--date needs a date as yyyy-mm-dd."));

    // The practice as the program opens it: its file, or its database on the server the registry names.
    RunValues values;
    const platform::SystemClock clock;
    TdmQuery dm(clock);
    int failed = toolexit::BadArguments;
    if (!toolstart::openPractice("make-demo-remittance", options.receiver, options.dataFolder, dm, values, stderr, &failed))
        return failed == toolexit::ServerRefused || failed == toolexit::FilesRefused ? failed : 1;
    try {
        const demo::DemoRemittance made = demo::makeDemoRemittance(dm.connDatapath, options);
        const QString summary = QStringLiteral("%1 claims in %2 transaction sets, payments %3")
                                    .arg(made.claims).arg(made.transactionSets).arg(made.payments.format(2));
        QString error;
        if (parser.isSet(out)) {
            if (!platform::paths::writeFileAtomically(parser.value(out), made.text, &error))
                return fail(error);
            std::printf("Wrote %s: %s.\n", qPrintable(parser.value(out)), qPrintable(summary));
            return 0;
        }
        const QString reports = values.reportsFolder;
        if (reports.isEmpty())
            return fail(QStringLiteral("the receiver %1 has no reports folder.").arg(options.receiver));
        // Arrives like a download: from a folder of its own into the 835 list.
        QTemporaryDir arrival;
        const QString name = QStringLiteral("DEMO%1-%2.835").arg(options.paymentDate.toString(QStringLiteral("yyyyMMdd"))).arg(options.seed);
        if (!platform::paths::writeFileAtomically(arrival.filePath(name), made.text, &error))
            return fail(error);
        const QString folder835 = reports + QStringLiteral("835/");
        platform::db::Connection eobs;
        eobs.openFolder(folder835);
        const RemittanceFiler::Outcome filed = RemittanceFiler(eobs, folder835).AddFile(arrival.filePath(name), QDate::currentDate());
        for (const QString &problem : filed.problems)
            std::fprintf(stderr, "make-demo-remittance: %s\n", qPrintable(problem));
        if (filed.storedPath.isEmpty())
            return 1;
        std::printf("Added %s to the 835 list: %s.\n", qPrintable(filed.storedPath), qPrintable(summary));
        return filed.ok() ? 0 : 1;
    } catch (const std::exception &e) {
        fail(QString::fromUtf8(e.what()));
        return toolexit::statusFor(e, 1);
    }
}
