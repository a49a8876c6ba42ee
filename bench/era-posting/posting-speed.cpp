// Times the posting of one reviewed remittance into a practice database, and, for the same rows, plain
// inserts: the transactions and applications the posting wrote, inserted again into an untouched copy
// of the practice in one transaction through prepared statements.
//
//   posting-speed [--client-sql <file>] [--undo] <practice MWDDF.ADD> <work folder> [claims]
//   posting-speed [--client-sql <file>] [--undo] --postgres <connection> <connection> <work folder> [claims]
//
// The second form runs on a PostgreSQL server ("host=… port=… dbname=… user=…", no password): the
// posting goes into the first database (the remittance's working tables in a schema of it), the plain
// inserts into the second, both copies of the same practice.
// The remittance is made from the practice itself: the first `claims` claims (10,000 unless given)
// with charges insurance 1 has not paid, each charge paid 80 % with a contractual write-off of the
// rest (CO-45), already reviewed ("Can be posted"), so only the posting is timed. The practice file is
// copied twice into the work folder and never changed.
// With --client-sql the plain inserts are not run here: they are written to the file as one
// transaction of INSERT statements with literal values, for the engine's own client (sqlite3, psql) to
// run on the untouched copy.
// With --undo the posting is then taken back (EraPostingUndo) and timed as well, and the practice's
// totals (rows and amounts of the tables the posting writes) are compared with those before the posting.
#include "platform/Clock.h"
#include "platform/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "remittance/era/EraWorkSchema.h"
#include "remittance/posting/EraPosting.h"
#include "remittance/posting/EraPostingUndo.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <QSqlRecord>

#include <cstdio>
#include <ctime>

using platform::Money;
using platform::db::Connection;
using platform::db::Query;

namespace {

// Processor time of the process so far, in seconds: steadier than the wall clock on a busy machine.
double processorSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

int fail(const QString &message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    return 2;
}

struct Charge {
    int entry, claim;
    QString chart;
    Money amount;
};

// The remittance's working tables, reviewed: every line and write-off postable.
QString makeRemittance(Connection &practice, Connection &work, int claims)
{
    Query carrier(practice, QStringLiteral(R"(SELECT "Code", "Default Write Off Code" FROM "MWINS" ORDER BY "Code")"));
    carrier.exec();
    if (!carrier.next())
        return QString();
    const QString insurance = carrier.text(QStringLiteral("Code"));
    const QString writeOff = carrier.text(QStringLiteral("Default Write Off Code"));

    Query q(practice, QStringLiteral(R"(SELECT t."Entry Number", t."Claim Number", t."Chart Number", t."Amount" FROM "MWTRN" t )"
                                     R"(WHERE t."Claim Number" IN (SELECT c."Claim Number" FROM "MWCLA" c WHERE EXISTS )"
                                     R"((SELECT 1 FROM "MWTRN" u WHERE u."Claim Number" = c."Claim Number" AND u."Transaction Type" <= 'D' )"
                                     R"(AND (u."Insurance 1 Paid" = :no OR u."Insurance 1 Paid" IS NULL)) ORDER BY c."Claim Number" LIMIT :n) )"
                                     R"(AND t."Transaction Type" <= 'D' ORDER BY t."Claim Number", t."Entry Number")"));
    q.bind(QStringLiteral(":no"), false).bind(QStringLiteral(":n"), claims).exec();
    std::vector<Charge> charges;
    while (q.next())
        charges.push_back({q.integer(QStringLiteral("Entry Number")), q.integer(QStringLiteral("Claim Number")),
                           q.text(QStringLiteral("Chart Number")), q.money(QStringLiteral("Amount"))});

    platform::db::Transaction t(work);
    eraworkschema::create(work);
    Money total;
    int claimId = 0, lineId = 0, lastClaim = -1;
    Query claim(work, QStringLiteral(R"(INSERT INTO "ERA2100" ("ID2100", "PatientControl", "Status", "PostingReason", "ClaimStatus", )"
                                     R"("ClmSeq", "Medisoft_ClaimNumber", "Medisoft_ChartNumber") VALUES (:id, :pc, 'Can be posted', '', '1', 1, :clm, :chart))"));
    Query line(work, QStringLiteral(R"(INSERT INTO "ERA2110" ("ID2100", "ID2110", "Status", "PostingReason", "Apply", "PaymentAmount", )"
                                    R"("AmountToApply", "Charge_EntryNumber", "Payment_EntryNumber") VALUES (:c, :l, 'Can be posted', '', :yes, :paid, :paid, :entry, 0))"));
    Query cas(work, QStringLiteral(R"(INSERT INTO "CAS2110" ("ID2100", "ID2110", "InsuranceCode", "Status", "PostingReason", "GroupCode", )"
                                   R"("ReasonCode", "AdjustmentAmount", "AmountToApply", "Apply", "Adjustment_EntryNumber") )"
                                   R"(VALUES (:c, :l, :ins, 'Can be posted', '', 'CO', '45', :adj, :adj, :yes, 0))"));
    for (const Charge &c : charges) {
        if (c.claim != lastClaim) {
            lastClaim = c.claim;
            lineId = 0;
            claim.bind(QStringLiteral(":id"), ++claimId).bind(QStringLiteral(":pc"), c.chart + QString::number(c.claim))
                .bind(QStringLiteral(":clm"), c.claim).bind(QStringLiteral(":chart"), c.chart).exec();
        }
        const Money paid = Money::fromUnits(c.amount.units() / 10 * 8);
        total += paid;
        line.bind(QStringLiteral(":c"), claimId).bind(QStringLiteral(":l"), ++lineId).bind(QStringLiteral(":yes"), true)
            .bind(QStringLiteral(":paid"), paid).bind(QStringLiteral(":entry"), c.entry).exec();
        cas.bind(QStringLiteral(":c"), claimId).bind(QStringLiteral(":l"), lineId).bind(QStringLiteral(":ins"), insurance)
            .bind(QStringLiteral(":adj"), c.amount - paid).bind(QStringLiteral(":yes"), true).exec();
    }
    Query(work, QStringLiteral(R"(INSERT INTO "ERA1000" ("PaymentDate", "PayerName", "PaymentAmount", "InsuranceCode", "PaymentMethod", )"
                               R"("CheckEFTNumber", "DepositID") VALUES (:d, 'PAYER', :amt, :ins, 'ACH', 'BENCH1', 0))"))
        .bind(QStringLiteral(":d"), QDate(2026, 4, 30)).bind(QStringLiteral(":amt"), total).bind(QStringLiteral(":ins"), insurance).exec();
    Query(work, QStringLiteral(R"(INSERT INTO "ADJCODES" ("InsuranceCode", "GroupCode", "ReasonCode", "AdjustmentCode", "Apply") )"
                               R"(VALUES (:ins, 'CO', '45', :code, :yes))"))
        .bind(QStringLiteral(":ins"), insurance).bind(QStringLiteral(":code"), writeOff).bind(QStringLiteral(":yes"), true).exec();
    t.commit();
    std::printf("remittance: %d claims, %zu lines, insurance %s\n", claimId, charges.size(), qPrintable(insurance));
    return insurance;
}

// The rows the posting added: the transactions numbered after `lastEntry`, column by column, and the
// applications that refer to them. By entry numbers, so that it reads alike on both engines.
std::vector<std::vector<QVariant>> added(Connection &db, const QString &table, int lastEntry, QStringList *columns)
{
    const QString numbered = table == QLatin1String("MWPAX") ? QStringLiteral("Payment Reference") : QStringLiteral("Entry Number");
    Query q(db, QStringLiteral("SELECT * FROM %1 WHERE %2 > :e ORDER BY %2")
                    .arg(platform::db::quoteIdentifier(table), platform::db::quoteIdentifier(numbered)));
    q.bind(QStringLiteral(":e"), lastEntry).exec();
    std::vector<std::vector<QVariant>> rows;
    while (q.next()) {
        if (columns->isEmpty()) {
            for (int i = 0; i < q.record().count(); ++i)
                *columns << q.record().fieldName(i);
        }
        std::vector<QVariant> row;
        for (int i = 0; i < columns->size(); ++i)
            row.push_back(q.value(i));
        rows.push_back(std::move(row));
    }
    return rows;
}

// The practice's rows and amounts in the tables the posting writes, as one text: equal before the
// posting and after its undo.
QString totals(Connection &db)
{
    Query q(db, QStringLiteral(
                    R"(SELECT (SELECT COUNT(*) FROM "MWTRN"), (SELECT SUM("Amount") FROM "MWTRN"), )"
                    R"((SELECT SUM("Insurance 1 Amount Paid") FROM "MWTRN"), (SELECT SUM("Adjustment Amount") FROM "MWTRN"), )"
                    R"((SELECT SUM("Allowed Amount") FROM "MWTRN"), (SELECT COUNT(*) FROM "MWTRN" WHERE "Insurance 1 Paid" = :yes), )"
                    R"((SELECT COUNT(*) FROM "MWPAX"), (SELECT SUM("Payment Amount") FROM "MWPAX"), )"
                    R"((SELECT SUM("Patient Reference Balance") FROM "MWPAT"), (SELECT COUNT(*) FROM "MWDEP"), )"
                    R"((SELECT SUM("Unapplied Amount") FROM "MWDEP"), (SELECT COUNT(*) FROM "MWCLA" WHERE "Claim Status 1" = '6'))"));
    q.bind(QStringLiteral(":yes"), true).exec();
    QStringList values;
    if (q.next()) {
        for (int i = 0; i < 12; ++i)
            values << QString::number(q.value(i).toDouble(), 'f', 2);
    }
    return values.join(QLatin1Char(' '));
}

int lastEntry(Connection &db)
{
    Query q(db, QStringLiteral(R"(SELECT MAX("Entry Number") FROM "MWTRN")"));
    q.exec();
    return q.next() ? q.value(0).toInt() : 0;
}

// A practice copy: an SQLite file, or a database on a server.
void openPractice(Connection &db, const QString &where)
{
    if (const auto server = platform::db::ServerAddress::parse(where); server && where.contains(QLatin1String("dbname=")))
        db.openServer(*server);
    else
        db.openFile(where);
}

// A value as an SQL literal both clients read into the column's type: text in quotes, which SQLite
// stores by the column's affinity and PostgreSQL casts to the column's type; flags as 1 and 0.
QString literal(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("NULL");
    QString text = value.typeId() == QMetaType::Bool ? QString::number(value.toBool() ? 1 : 0)
                   : value.typeId() == QMetaType::QDate ? value.toDate().toString(Qt::ISODate)
                                                          : value.toString();
    text.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// The rows as INSERT statements of one transaction.
bool writeClientSql(const QString &path, const QList<std::pair<QString, const std::vector<std::vector<QVariant>> *>> &tables,
                    const QList<QStringList> &columns)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&file);
    out << "BEGIN;\n";
    for (qsizetype t = 0; t < tables.size(); ++t) {
        QStringList quoted;
        for (const QString &c : columns.at(t))
            quoted << platform::db::quoteIdentifier(c);
        const QString head = QStringLiteral("INSERT INTO %1 (%2) VALUES (")
                                 .arg(platform::db::quoteIdentifier(tables.at(t).first), quoted.join(QStringLiteral(", ")));
        for (const auto &row : *tables.at(t).second) {
            QStringList values;
            for (const QVariant &v : row)
                values << literal(v);
            out << head << values.join(QStringLiteral(", ")) << ");\n";
        }
    }
    out << "COMMIT;\n";
    out.flush();
    return file.error() == QFileDevice::NoError;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    QString clientSql;
    if (const qsizetype at = args.indexOf(QStringLiteral("--client-sql")); at > 0 && at + 1 < args.size()) {
        clientSql = args.at(at + 1);
        args.remove(at, 2);
    }
    const bool undo = args.removeAll(QStringLiteral("--undo")) > 0;
    // On a server: the two copies of the practice are databases there, made by the caller.
    const bool server = args.size() > 1 && args.at(1) == QLatin1String("--postgres");
    if (server)
        args.removeAt(1);
    if (args.size() < (server ? 4 : 3))
        return fail(QStringLiteral("usage: posting-speed [--client-sql <file>] [--undo] <practice MWDDF.ADD> <work folder> [claims]\n"
                                   "       posting-speed [--client-sql <file>] [--undo] --postgres <connection to post into> "
                                   "<connection for the plain inserts> <work folder> [claims]"));
    const int folderAt = server ? 3 : 2;
    const int claims = args.size() > folderAt + 1 ? args.at(folderAt + 1).toInt() : 10000;
    const QString work = QDir(args.at(folderAt)).absolutePath() + QLatin1Char('/');
    QDir(work).removeRecursively();
    QDir().mkpath(work + QStringLiteral("835/"));
    QString posted = work + QStringLiteral("posted.sqlite"), plain = work + QStringLiteral("plain.sqlite");
    if (server) {
        posted = args.at(1);
        plain = args.at(2);
        const auto address = platform::db::ServerAddress::parse(posted);
        if (!address)
            return fail(QStringLiteral("Not a connection: %1").arg(posted));
        // The remittance's working tables go into a schema of the same database.
        Connection::useServer(*address, QString());
    } else if (!QFile::copy(args.at(1), posted) || !QFile::copy(args.at(1), plain)) {
        return fail(QStringLiteral("Cannot copy the practice database %1.").arg(args.at(1)));
    }

    try {
        Connection practice, remittance;
        openPractice(practice, posted);
        remittance.openFolder(work + QStringLiteral("835/"));
        if (makeRemittance(practice, remittance, claims).isEmpty())
            return fail(QStringLiteral("The practice has no insurance carrier."));
        const int entriesBefore = lastEntry(practice);
        const QString totalsBefore = undo ? totals(practice) : QString();

        posting::PostingSettings settings;
        settings.postingDate = QDate(2026, 5, 1);
        settings.dataVersion = 26;
        platform::SystemClock clock;
        QElapsedTimer timer;
        timer.start();
        double cpu = processorSeconds();
        // The remittance is made here, listed in no 835 list: there is no repeat to guard against.
        const posting::PostingResult result = posting::EraPosting(remittance, {}, practice, clock).post(settings);
        const double postSeconds = double(timer.nsecsElapsed()) / 1e9;
        const double postCpu = processorSeconds() - cpu;
        std::printf("posting: %d lines posted, %d not, in %.2f s (processor %.2f s) (%s)\n", result.linesPosted,
                    result.linesFailed, postSeconds, postCpu, qPrintable(result.summary()));

        QStringList trnColumns, paxColumns;
        const auto transactions = added(practice, QStringLiteral("MWTRN"), entriesBefore, &trnColumns);
        const auto applications = added(practice, QStringLiteral("MWPAX"), entriesBefore, &paxColumns);
        if (undo) {
            timer.restart();
            cpu = processorSeconds();
            const posting::UndoResult undone = posting::EraPostingUndo(remittance, {}, practice).undo();
            const double undoSeconds = double(timer.nsecsElapsed()) / 1e9;
            const double undoCpu = processorSeconds() - cpu;
            std::printf("undo: %d units undone, %d kept, in %.2f s (processor %.2f s); the practice's totals as before the posting: %s\n",
                        undone.unitsUndone, undone.unitsKept, undoSeconds, undoCpu, totals(practice) == totalsBefore ? "yes" : "no");
            if (postSeconds > 0)
                std::printf("ratio: the undo takes %.1f times the posting (processor time: %.1f times; aim: 1.5 or less)\n",
                            undoSeconds / postSeconds, postCpu > 0 ? undoCpu / postCpu : 0.0);
        }
        if (!clientSql.isEmpty()) {
            if (!writeClientSql(clientSql, {{QStringLiteral("MWTRN"), &transactions}, {QStringLiteral("MWPAX"), &applications}},
                                {trnColumns, paxColumns}))
                return fail(QStringLiteral("Cannot write %1.").arg(clientSql));
            std::printf("plain inserts: %zu transactions and %zu applications written to %s\n", transactions.size(),
                        applications.size(), qPrintable(clientSql));
            return 0;
        }
        Connection untouched;
        openPractice(untouched, plain);
        auto statement = [](const QString &table, const QStringList &columns) {
            QStringList quoted, marks;
            for (const QString &c : columns) {
                quoted << platform::db::quoteIdentifier(c);
                marks << QStringLiteral("?");
            }
            return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(platform::db::quoteIdentifier(table), quoted.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        };
        timer.restart();
        cpu = processorSeconds();
        {
            platform::db::Transaction t(untouched);
            Query trn(untouched, statement(QStringLiteral("MWTRN"), trnColumns));
            for (const auto &row : transactions) {
                for (int i = 0; i < int(row.size()); ++i)
                    trn.bindAt(i, row[std::size_t(i)]);
                trn.exec();
            }
            Query pax(untouched, statement(QStringLiteral("MWPAX"), paxColumns));
            for (const auto &row : applications) {
                for (int i = 0; i < int(row.size()); ++i)
                    pax.bindAt(i, row[std::size_t(i)]);
                pax.exec();
            }
            t.commit();
        }
        const double plainSeconds = double(timer.nsecsElapsed()) / 1e9;
        const double plainCpu = processorSeconds() - cpu;
        std::printf("plain inserts: %zu transactions and %zu applications in %.2f s (processor %.2f s)\n", transactions.size(),
                    applications.size(), plainSeconds, plainCpu);
        if (plainSeconds > 0 && plainCpu > 0)
            std::printf("ratio: the posting takes %.1f times the plain inserts (processor time: %.1f times; aim: 3 or less)\n",
                        postSeconds / plainSeconds, postCpu / plainCpu);
    } catch (const platform::db::Error &e) {
        return fail(e.message());
    }
    return 0;
}
