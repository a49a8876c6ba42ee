#include "tests/support/PracticeFixture.h"

#include "platform/Registry.h"
#include "platform/db/Query.h"
#include "tests/support/LocalPostgres.h"
#include "tests/support/TestSupport.h"
#include "tools/make-demo-practice/SqlScript.h"

#include <QDir>

namespace testsupport {

PracticeFixture::PracticeFixture(const QString &folder)
    : dataFolder(folder + QStringLiteral("DATA/")), rootDataPath(folder + QStringLiteral("ROOT/")),
      dictionaryPath(dataFolder + QStringLiteral("MWDDF.ADD"))
{
    QDir().mkpath(dataFolder);
    QDir().mkpath(rootDataPath);
    openNewPractice(db, dictionaryPath);
    demo::createPracticeSchema(db);
}

void openNewPractice(platform::db::Connection &db, const QString &dictionaryPath)
{
    if (platform::db::Connection::server().isSet()) {
        db.openPractice(dictionaryPath);
        // A test that makes a second practice gets a database of its own for it.
        if (db.tableExists(QStringLiteral("MWINS"))) {
            db.close();
            useFreshServerDatabase();
            db.openPractice(dictionaryPath);
        }
    } else
        db.openFile(dictionaryPath, true);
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
    // A row written with its own entry number leaves a server's counter behind it.
    if (db.engine() == platform::db::Connection::Engine::Postgres
        && (values.contains(QStringLiteral("Entry Number")) || values.contains(QStringLiteral("Unique ID"))))
        demo::continueNumbering(db);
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
