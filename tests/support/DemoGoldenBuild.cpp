#include "tests/support/DemoGoldenBuild.h"

#include "claims/builder/ClaimFileBuilder.h"
#include "claims/builder/ClaimFilters.h"
#include "core/data/VerificationTables.h"
#include "claims/loops/LoopWritersForBuild.h"
#include "core/data/TdmQuery.h"
#include "platform/db/Query.h"
#include "tests/support/Golden.h"
#include "tests/support/TestSupport.h"
#include "tools/make-demo-practice/DemoPractice.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>

#include <map>

namespace demogolden {

namespace {

// The demo practice of a data version, made once per test program.
const QString &demoPractice(int dataVersion)
{
    static testsupport::TempDir dir;
    static std::map<int, QString> made;
    auto found = made.find(dataVersion);
    if (found == made.end()) {
        demo::DemoPracticeOptions options;
        options.dataFolder = dir.path() + QStringLiteral("v%1/").arg(dataVersion);
        options.dataVersion = dataVersion;
        options.claims = 0;
        QDir().mkpath(options.dataFolder);
        found = made.emplace(dataVersion, demo::makeDemoPractice(options).databasePath).first;
    }
    return found->second;
}

}  // namespace

void execute(platform::db::Connection &db, const char *sql)
{
    db.execute(QString::fromLatin1(sql));
}

RunValues demoRun(TdmQuery &dm, const QString &dataFolder, const QString &workingFolder, int dataVersion)
{
    RunValues run;
    run.ClearinghouseCode = QStringLiteral("AVAILITY");
    run.submitterId = QStringLiteral("DEMO");
    run.medisoftDataVersion = dataVersion;
    run.dataFolder = dataFolder;
    run.workingFolder = workingFolder;
    run.ownTableFolder = dataFolder + QStringLiteral("Tessaline/");
    QDir().mkpath(run.workingFolder);
    QDir().mkpath(run.ownTableFolder);
    dm.connCorvessa.openFolder(run.ownTableFolder);
    verificationtables::recreate(dm.connCorvessa);
    return run;
}

ClaimFileBuilder::Result buildClaims(TdmQuery &dm, const RunValues &run, const platform::Clock &clock,
                                     const QStringList &filters, const QString &claimType, const QString &sequence,
                                     const ClaimOptions &options)
{
    ClaimFileBuilder builder(dm, run, clock, QStringLiteral("4.0.0.0"), BuildSettings(), &makeLoopWriters);
    NoBuildProgress progress;
    return builder.BuildAnsiFile({filters, run.ClearinghouseCode, claimType, sequence, false}, options, progress);
}

QStringList chartsIn(platform::db::Connection &ownTables, const char *table)
{
    platform::db::Query q(ownTables, QStringLiteral(R"(SELECT "CHART" FROM "%1" ORDER BY "CLAIM")").arg(QLatin1String(table)));
    q.exec();
    QStringList charts;
    while (q.next())
        charts << q.text(QStringLiteral("CHART"));
    return charts;
}

QByteArray build(const Request &c)
{
    testsupport::TempDir dir;
    const QString dataFolder = dir.path() + QStringLiteral("DATA/");
    QDir().mkpath(dataFolder);
    QFile::copy(demoPractice(c.dataVersion), dataFolder + QStringLiteral("MWDDF.ADD"));

    platform::FixedClock clock(QDateTime(QDate(2011, 10, 31), QTime(10, 0, 0)));
    TdmQuery dm(clock);
    dm.connDatapath.openFile(dataFolder + QStringLiteral("MWDDF.ADD"));
    if (c.practice)
        c.practice(dm.connDatapath);
    RunValues run = demoRun(dm, dataFolder, dir.path() + QStringLiteral("work/"), c.dataVersion);
    run.ReceiverCode = c.receiver;

    ClaimOptions options = ClaimOptions::defaults();
    if (c.options)
        c.options(options);
    QStringList filters(ClaimFilters::Count, QString());
    filters[0] = c.chartFrom;
    filters[1] = c.chartTo.isEmpty() ? c.chartFrom : c.chartTo;
    const ClaimFileBuilder::Result result = buildClaims(dm, run, clock, filters, c.claimType, c.sequence, options);
    QByteArray text;
    if (result.failed) {
        text = "-- build messages\n" + result.errors.toUtf8() + "-- file as written\n"
               + result.outputText.mid(result.errors.size()).toUtf8();
    } else {
        text = "-- " + QFileInfo(result.fileName).fileName().toUtf8() + "\n" + testsupport::readFile(result.fileName);
    }
    text.replace("~", "~\n");
    return text;
}

}  // namespace demogolden
