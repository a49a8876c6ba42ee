/*
 * Turns the posting fixture's one reviewed remittance into several, so that tests can post and
 * undo different rows of one 835 list against the same practice. The constructor keeps the rows of
 * the working tables in memory, and work() writes them into a new folder the first time that
 * folder is asked for, then hands out the same connection again. post() and undo() reach the
 * tables through work(), which reads file name, control numbers and check from the list, so a row
 * has to arrive before it is posted.
 */
#include "ListedRemittances.h"

#include "platform/db/Query.h"
#include "remittance/era/EraWorkSchema.h"
#include "remittance/posting/EraPostingUndo.h"
#include "remittance/viewer/RemittanceFiler.h"
#include "tests/remittance/viewer/RemittanceFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlRecord>

using platform::db::Query;

namespace {

// Both loops walk the same map in key order, so column, placeholder and value share one number: a
// row {A: 5, B: 7} gives columns A and B, placeholders :p0 and :p1, and binds 5 and 7 to them.
void insertRow(platform::db::Connection &db, const QString &table, const QVariantMap &row)
{
    QStringList columns, params;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        columns << platform::db::quoteIdentifier(it.key());
        params << QStringLiteral(":p%1").arg(params.size());
    }
    Query q(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(platform::db::quoteIdentifier(table), columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
    int i = 0;
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        q.bind(QStringLiteral(":p%1").arg(i++), it.value());
    q.exec();
}

}  // namespace

ListedRemittances::ListedRemittances()
{
    // The reviewed remittance as the fixture made it, for the work folders of the other rows.
    for (const eraworkschema::Table &table : eraworkschema::tables()) {
        const QString name = QString::fromLatin1(table.name);
        Query q(f.workDb, QStringLiteral("SELECT * FROM %1").arg(platform::db::quoteIdentifier(name)));
        q.exec();
        // Read before a test can post anything, so a folder made later starts unposted even when
        // row 1 has been posted by then.
        std::vector<QVariantMap> &rows = reviewed_[name];
        while (q.next()) {
            const QSqlRecord record = q.record();
            QVariantMap row;
            for (int i = 0; i < record.count(); ++i)
                row.insert(record.fieldName(i), q.value(i));
            rows.push_back(row);
        }
    }
    eobs.openFolder(folder835());
}

QString ListedRemittances::folder835() const
{
    // Each absolutePath() drops the last part of the path: 835/1/tables.sqlite leads to 835/1 and
    // then to 835. The slash is put back because callers append names directly.
    return QFileInfo(QFileInfo(f.workDb.path()).absolutePath()).absolutePath() + QLatin1Char('/');
}

int ListedRemittances::arrive(const QString &fileName, const QString &isa13, const QString &amount, const QString &control)
{
    fixture835::Set set{control, QStringLiteral("PAYER1"), QStringLiteral("EFT778"), amount};
    set.paymentDate = QStringLiteral("20260430");
    const QString path = f.dir.path() + QStringLiteral("arriving/") + fileName;
    QDir().mkpath(f.dir.path() + QStringLiteral("arriving/"));
    testsupport::writeFile(path, fixture835::interchange(isa13, {set}));
    const RemittanceFiler::Outcome out = RemittanceFiler(eobs, folder835()).AddFile(path, f.clock.today());
    // 0 stands for "not exactly one row added", whether the filer reported none or several.
    return out.ids.size() == 1 ? out.ids.front() : 0;
}

platform::db::Connection &ListedRemittances::work(int id, const QString &prefix)
{
    // Row 2 uses folder "2", and with prefix AB folder "2-AB". Row 1 with a prefix also gets a
    // folder of its own, since only the bare name "1" means the fixture's.
    const QString name = prefix.isEmpty() ? QString::number(id) : QStringLiteral("%1-%2").arg(id).arg(prefix);
    if (const auto known = works_.find(name); known != works_.end())
        return *known->second;
    platform::db::Connection *db = &f.workDb;
    if (name != QLatin1String("1")) {
        // Held through a pointer, so the addresses kept in works_ stay valid when owned_ grows.
        db = owned_.emplace_back(std::make_unique<platform::db::Connection>()).get();
        db->openFolder(folder835() + name + QLatin1Char('/'));
        platform::db::Transaction copy(*db);
        eraworkschema::create(*db);
        for (const auto &[table, rows] : reviewed_)
            for (const QVariantMap &row : rows)
                insertRow(*db, table, row);
        copy.commit();
    }
    works_[name] = db;
    // Reached once per folder, because later calls return from works_ above. A change made to the
    // list row afterwards is therefore not carried into the folder.
    const EobRow listed = row(id);
    db->execute(QStringLiteral(R"(CREATE TABLE IF NOT EXISTS "EOBHOLDER" ("FileName" VARCHAR(200), )"
                               R"("InterchangeControl" VARCHAR(9), "TransactionSetControl" VARCHAR(9), "EOBID" INTEGER))"));
    Query(*db, QStringLiteral(R"(INSERT INTO "EOBHOLDER" ("FileName", "InterchangeControl", "TransactionSetControl", "EOBID") )"
                              R"(VALUES (:fil, :isa, :st, :id))"))
        .bind(QStringLiteral(":fil"), listed.fileName)
        .bind(QStringLiteral(":isa"), listed.interchangeControl)
        .bind(QStringLiteral(":st"), listed.transactionSetControl)
        .bind(QStringLiteral(":id"), id)
        .exec();
    // The header pays what the listed row pays (the check the practice may hold already).
    Query(*db, QStringLiteral(R"(UPDATE "ERA1000" SET "PaymentAmount" = :amt, "CheckEFTNumber" = :chk)"))
        .bind(QStringLiteral(":amt"), listed.paymentAmount.toVariant())
        .bind(QStringLiteral(":chk"), listed.checkEftNumber)
        .exec();
    return *db;
}

posting::PostingResult ListedRemittances::post(int id, bool confirmed, const QString &prefix)
{
    // A copy, so that confirming a duplicate for one posting does not stay set for the next.
    posting::PostingSettings settings = f.settings;
    settings.duplicateConfirmed = confirmed;
    return posting::EraPosting(work(id, prefix), listing(), f.practiceDb, f.clock).post(settings);
}

posting::UndoResult ListedRemittances::undo(int id, const QString &prefix)
{
    return posting::EraPostingUndo(work(id, prefix), listing(), f.practiceDb, &f.clock).undo();
}

EobRow ListedRemittances::row(int id)
{
    return EobsStore(eobs).find(id).value_or(EobRow());
}
