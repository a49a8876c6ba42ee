#include "tools/make-demo-practice/DemoPractice.h"

#include "platform/Paths.h"
#include "platform/PracticeLogin.h"
#include "platform/Registry.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "tools/make-demo-practice/ClaimWriter.h"
#include "tools/make-demo-practice/OrdinaryClaims.h"
#include "tools/make-demo-practice/PracticeSetup.h"
#include "tools/make-demo-practice/SeededRandom.h"
#include "tools/make-demo-practice/NamedCases.h"
#include "tools/make-demo-practice/SqlScript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace demo {

namespace {

const QString DictionaryName = QStringLiteral("MWDDF.ADD");

int countRows(platform::db::Connection &connection, const char *sql)
{
    platform::db::Query q(connection, QString::fromLatin1(sql));
    q.exec();
    return q.next() ? q.value(0).toInt() : 0;
}

void fill(platform::db::Connection &connection, const DemoPracticeOptions &options)
{
    createPracticeSchema(connection);
    platform::db::Transaction transaction(connection);
    SeededRandom random(options.seed);
    const QDateTime stamp(options.today, QTime(17, 30));
    const PracticeCatalog catalog = writePracticeTables(connection, random, options.dataVersion, stamp);

    ClaimWriter writer(connection, options.dataVersion, stamp);
    ChartNumbers charts;
    writeNamedCases(writer, charts, options.today, options.dataVersion);
    OrdinaryClaims(writer, random, charts, catalog, options.today, options.dataVersion, options.institutionalPercent)
        .write(options.claims);
    writer.finish();
    continueNumbering(connection);
    transaction.commit();
}

DemoPracticeSummary summarise(platform::db::Connection &connection)
{
    DemoPracticeSummary summary;
    summary.claims = countRows(connection, "SELECT COUNT(*) FROM \"MWCLA\"");
    summary.patients = countRows(connection, "SELECT COUNT(*) FROM \"MWPAT\"");
    summary.transactions = countRows(connection, "SELECT COUNT(*) FROM \"MWTRN\"");
    return summary;
}

DemoPracticeSummary makeOnServer(const DemoPracticeOptions &options)
{
    DemoPracticeSummary summary;
    try {
        platform::db::Connection connection;
        connection.setLogin(options.server.user, platform::practicelogin::passwordSetting());
        connection.openServer(options.server);
        if (connection.tableExists(QStringLiteral("MWCLA"))) {
            if (!options.replace)
                throw DemoPracticeError(QStringLiteral("The practice database %1 already has a practice; use --replace to make it anew.")
                                            .arg(options.server.describe()).toStdString());
            dropPracticeTables(connection);
        }
        fill(connection, options);
        summary = summarise(connection);
    } catch (const platform::db::Error &e) {
        // A server that refused or went away is told as such (the tool's exit status says so).
        if (e.isServerRefused())
            throw;
        throw DemoPracticeError(QStringLiteral("Unable to make the practice database: %1").arg(e.message()).toStdString());
    }
    summary.databasePath = options.server.describe();
    return summary;
}

}  // namespace

DemoPracticeSummary makeDemoPractice(const DemoPracticeOptions &options)
{
    if (options.dataFolder.isEmpty())
        throw DemoPracticeError("No data folder was given.");
    if (options.claims < 0 || options.claims > MaximumClaims)
        throw DemoPracticeError(QStringLiteral("The number of claims must be from 0 to %1.").arg(MaximumClaims).toStdString());
    if (options.institutionalPercent < 0 || options.institutionalPercent > 100)
        throw DemoPracticeError("The share of institutional claims must be a percent from 0 to 100.");
    // The data folder is made on a server too: the program keeps the practice's files there.
    const QString folder = platform::paths::withTrailingSlash(QDir(options.dataFolder).absolutePath());
    if (!QDir().mkpath(folder))
        throw DemoPracticeError(QStringLiteral("Unable to create the folder %1.").arg(folder).toStdString());
    if (options.server.isSet())
        return makeOnServer(options);
    const QString target = folder + DictionaryName;
    if (QFileInfo::exists(target) && !options.replace)
        throw DemoPracticeError(QStringLiteral("The practice database %1 already exists; use --replace to make it anew.")
                                    .arg(target).toStdString());

    const QString partial = target + QStringLiteral(".partial");
    QFile::remove(partial);
    DemoPracticeSummary summary;
    try {
        platform::db::Connection connection;
        connection.openFile(partial, true);
        fill(connection, options);
        summary = summarise(connection);
        connection.close();
    } catch (const platform::db::Error &e) {
        QFile::remove(partial);
        throw DemoPracticeError(QStringLiteral("Unable to make the practice database: %1").arg(e.message()).toStdString());
    }
    // rename() replaces the old file in one step.
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(partial);
        throw DemoPracticeError(QStringLiteral("Unable to put the practice database in place as %1.").arg(target).toStdString());
    }
    summary.databasePath = target;
    return summary;
}

void registerDemoPractice(platform::Registry &registry, const QString &dataFolder, const QString &rootFolder,
                          const QString &receiverCode)
{
    const QString practice = platform::paths::withTrailingSlash(QDir(dataFolder).absolutePath());
    const QString root = platform::paths::withTrailingSlash(QDir(rootFolder).absolutePath());
    const QString key = QStringLiteral("Software\\Medisoft");
    const bool written = registry.writeString(key, QStringLiteral("Root Data Path"), root)
                      && registry.writeString(key, QStringLiteral("Current Practice"), practice)
                      && registry.writeString(key + QStringLiteral("\\EMC Receiver"), practice + DictionaryName, receiverCode);
    if (!written)
        throw DemoPracticeError(QStringLiteral("Unable to write the registry file %1.").arg(registry.path()).toStdString());
}

}  // namespace demo
