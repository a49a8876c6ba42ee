#include "tests/support/PracticeFixture.h"

#include "platform/Registry.h"
#include "platform/db/Query.h"
#include "tests/support/TestSupport.h"

#include <QDir>

namespace testsupport {

PracticeFixture::PracticeFixture(const QString &folder)
    : dataFolder(folder + QStringLiteral("DATA/")), rootDataPath(folder + QStringLiteral("ROOT/")),
      dictionaryPath(dataFolder + QStringLiteral("MWDDF.ADD"))
{
    QDir().mkpath(dataFolder);
    QDir().mkpath(rootDataPath);
    db.openFile(dictionaryPath, true);
    const QString schema = QString::fromUtf8(testsupport::readFile(testsupport::sourceDir() + "/tools/schema/practice.sql"));
    QString statement;
    for (const QString &line : schema.split(QLatin1Char('\n'))) {
        if (line.trimmed().startsWith(QLatin1String("--")))
            continue;
        statement += line + QLatin1Char('\n');
        if (line.trimmed().endsWith(QLatin1Char(';'))) {
            db.execute(statement);
            statement.clear();
        }
    }
}

void PracticeFixture::insert(const QString &table, const QVariantMap &values)
{
    QStringList columns, params;
    for (int i = 0; i < values.size(); ++i) {
        columns << platform::db::quoteIdentifier(values.keys().at(i));
        params << QStringLiteral(":p%1").arg(i);
    }
    platform::db::Query q(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(platform::db::quoteIdentifier(table), columns.join(QStringLiteral(", ")),
                                       params.join(QStringLiteral(", "))));
    for (int i = 0; i < values.size(); ++i)
        q.bind(QStringLiteral(":p%1").arg(i), values.values().at(i));
    q.exec();
}

void PracticeFixture::addReceiver(const QString &code, const QString &extra1, const QString &submitterId)
{
    insert(QStringLiteral("MWECR"), {{"Code", code}, {"Name", "Receiver " + code}, {"Extra 1", extra1},
                                     {"Submitter ID 1", submitterId}, {"Submitter Password 1", "secret"},
                                     {"Program File", "QUILLON.EXE"}, {"Transmission Mode", "Production"}});
}

void PracticeFixture::setDataVersion(int version)
{
    db.execute(QStringLiteral(R"(DELETE FROM "MWOPT")"));
    insert(QStringLiteral("MWOPT"), {{"Data Version Number", version}});
}

void PracticeFixture::registerWith(const QString &receiverCode) const
{
    platform::Registry registry;
    registry.writeString(QStringLiteral("Software\\Medisoft"), QStringLiteral("Root Data Path"), rootDataPath);
    registry.writeString(QStringLiteral("Software\\Medisoft"), QStringLiteral("Current Practice"), dataFolder);
    registry.writeString(QStringLiteral("Software\\Medisoft\\EMC Receiver"), dictionaryPath, receiverCode);
}

}  // namespace testsupport
