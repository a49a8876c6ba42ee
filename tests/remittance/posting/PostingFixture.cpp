/*
 * Builds a small practice and one reviewed remittance that covers the main posting cases, and
 * gives each test its own copy to post into, undo and compare. The data is built once per process
 * by a fixture that is kept for the rest of the run; the default constructor copies its files, or
 * its database on a server, and opens the copy. Tests then call post() and undo(), look at single
 * values, or compare dumps of the whole practice taken before and after. Rows, amounts and
 * settings depend on one another, so a changed number in build() can turn one case into another.
 */
#include "PostingFixture.h"

#include "platform/Money.h"
#include "platform/db/Query.h"
#include "remittance/era/EraWorkSchema.h"
#include "tests/support/LocalPostgres.h"
#include "tests/remittance/WorkRowNumber.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>


using platform::Money;
using platform::db::Query;

namespace {

// The parse result is used unchecked, so the text has to be a valid amount.
QVariant money(const char *text) { return Money::parse(QString::fromLatin1(text))->toVariant(); }

}  // namespace

// The row is taken by value, so the caller's map stays untouched. Numbering comes before the
// column list is put together, so that a column it sets would be part of the INSERT.
void PostingFixture::work(const QString &table, QVariantMap row)
{
    numberWorkRow(workDb, table, row);
    QStringList columns, params;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        columns << platform::db::quoteIdentifier(it.key());
        params << QStringLiteral(":p%1").arg(params.size());
    }
    Query q(workDb, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(platform::db::quoteIdentifier(table), columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
    // Counts in the same key order as the loop above, which keeps :p0, :p1 and so on with their
    // own columns.
    int i = 0;
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        q.bind(QStringLiteral(":p%1").arg(i++), it.value());
    q.exec();
}

PostingFixture::PostingFixture()
{
    const bool server = platform::db::Connection::server().isSet();
    static PostingFixture *made = nullptr;
    static QString madeDatabase;
    // Runs for the first fixture of the process only. The template is made by the other
    // constructor, which builds without coming back here, and even the first test works on a copy
    // of it.
    if (!made) {
        // The fresh database has to be in place before the template is built, because build()
        // opens its connections on the server set at that time.
        testsupport::useFreshServerDatabase();
        static PostingFixture first(0);
        made = &first;
        // The name is kept because the later calls for a fresh database pass it on as the one to
        // copy, whichever database is current by then.
        madeDatabase = platform::db::Connection::server().database;
    }
    if (server) {
        // A copy of the database made first, where the practice and the working tables sit at the
        // first fixture's folders.
        testsupport::useFreshServerDatabase(madeDatabase);
        open(made->dir.path());
        return;
    }
    // With SQLite the practice and the working tables are one file each. Both go to the same
    // relative paths below this fixture's own folder, so that open() finds them there.
    for (const QString &file : {QStringLiteral("DATA/MWDDF.ADD"), QStringLiteral("835/1/tables.sqlite")}) {
        QDir().mkpath(QFileInfo(dir.path() + file).path());
        QFile::copy(made->dir.path() + file, dir.path() + file);
    }
    open(dir.path());
}

PostingFixture::PostingFixture(int)
{
    build();
}

// Takes the folder as an argument because on a server it is the template's folder and not this
// fixture's own. The settings are made here too, since the template itself is never posted.
void PostingFixture::open(const QString &folder)
{
    practiceDb.openPractice(folder + QStringLiteral("DATA/MWDDF.ADD"));
    workDb.openFolder(folder + QStringLiteral("835/1/"));
    // A test's files need not survive a power cut: no waiting for the disk.
    if (practiceDb.engine() == platform::db::Connection::Engine::Sqlite) {
        practiceDb.execute(QStringLiteral("PRAGMA synchronous = OFF"));
        workDb.execute(QStringLiteral("PRAGMA synchronous = OFF"));
    }
    settings.postingDate = QDate(2026, 5, 1);
    settings.updateClaimStatusDenied = true;
    // The same version that build() writes into the practice; change both together.
    settings.dataVersion = 26;
    settings.options.paymentTakebackCode = QStringLiteral("TB");
    settings.options.apply1CentCharges = true;
    settings.options.applyReversals = true;
    settings.options.whenAdjustmentCausesCredit = QStringLiteral("Partially Apply");
}

void PostingFixture::build()
{
    testsupport::PracticeFixture p(dir.path());
    const bool sqlite = p.db.engine() == platform::db::Connection::Engine::Sqlite;
    if (sqlite)
        p.db.execute(QStringLiteral("PRAGMA synchronous = OFF"));
    // One transaction for all practice rows, and another below for the working tables, so that the
    // many inserts are not committed one by one.
    platform::db::Transaction practiceRows(p.db);
    p.setDataVersion(26);
    p.insert("MWINS", {{"Code", "ACME"}, {"Name", "Acme Health"}, {"Default Payment Code", "INSPAY"},
                       {"Default Write Off Code", "WO"}, {"Default Withhold Code", "WH"},
                       {"Default Deductible Code", "DED"}, {"Default Take Back Code", "TB"}});
    // Code, type and description of each procedure code. The first five are the default codes the
    // insurance row above names, and 99213 is the procedure of every charge below.
    const char *codes[][3] = {{"INSPAY", "I", "INSURANCE PAYMENT"}, {"DED", "P", "DEDUCTIBLE"}, {"WO", "T", "WRITE-OFF"},
                              {"WH", "U", "WITHHOLD"}, {"TB", "V", "TAKEBACK"}, {"99213", "A", "OFFICE VISIT"}};
    for (const auto &c : codes)
        p.insert("MWPRO", {{"Code 1", c[0]}, {"Type", c[1]}, {"Description", c[2]}, {"Inactive", false}});
    for (const char *chart : {"AAA00001", "BBB00001", "CCC00001", "DDD00001"})
        p.insert("MWPAT", {{"Chart Number", chart}, {"Last Name", "Doe"}, {"Patient Reference Balance", money("250")},
                           {"Last Payment Amount", money("5")}, {"Date of Last Payment", QDate(2025, 1, 2)}});
    // Claims: 10 paid (two charges), 11 denied, 12 secondary, 13 reversed and corrected, 14 credit,
    // 15 one cent, 16 zero payment and the refused line, 17 paid by hand.
    const std::pair<int, const char *> claims[] = {{10, "AAA00001"}, {11, "BBB00001"}, {12, "CCC00001"}, {13, "DDD00001"},
                                                   {14, "AAA00001"}, {15, "AAA00001"}, {16, "BBB00001"}, {17, "CCC00001"}};
    for (const auto &[claim, chart] : claims)
        p.insert("MWCLA", {{"Claim Number", claim}, {"Chart Number", chart}, {"Claim Status 1", "2"}, {"Claim Status 2", "0"},
                           {"Comment", "seen"}});
    // Adds one charge with common defaults. Inserting into the map replaces a value already there,
    // so extra wins: charge 121 becomes paid by insurance 1 with -70, although the defaults say
    // unpaid and 0.
    auto charge = [&](int entry, int claim, const char *chart, const char *amount, QVariantMap extra = {}) {
        QVariantMap row{{"Entry Number", entry}, {"Chart Number", chart}, {"Case Number", 1}, {"Claim Number", claim},
                        {"Date From", QDate(2026, 2, 3)}, {"Transaction Type", "A"}, {"Procedure Code", "99213"},
                        {"Amount", money(amount)}, {"Insurance 1 Responsible", true}, {"Insurance 2 Responsible", true},
                        {"Insurance 1 Paid", false}, {"Insurance 2 Paid", false}, {"Insurance 1 Amount Paid", money("0")},
                        {"Documentation", "first visit"}, {"Document Number", "DOC1"}, {"Attending Provider", "DR1"}};
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            row.insert(it.key(), it.value());
        p.insert("MWTRN", row);
    };
    // Charges 101 and 102 differ in their adjustment amount, null in one and zero in the other,
    // while 111 does not name the column at all. An undo has to bring back null and zero as they
    // were, which the dump can tell apart.
    charge(101, 10, "AAA00001", "100", {{"Adjustment Amount", QVariant()}});
    charge(102, 10, "AAA00001", "100", {{"Adjustment Amount", money("0")}});
    charge(111, 11, "BBB00001", "100");
    charge(121, 12, "CCC00001", "100", {{"Insurance 1 Paid", true}, {"Insurance 1 Amount Paid", money("-70")}});
    charge(131, 13, "DDD00001", "100", {{"Insurance 1 Paid", true}, {"Insurance 1 Amount Paid", money("-50")}, {"Adjustment Amount", money("0")}});
    charge(141, 14, "AAA00001", "100", {{"Adjustment Amount", money("0")}});
    charge(151, 15, "AAA00001", "0.01", {{"Adjustment Amount", money("0")}});
    charge(161, 16, "BBB00001", "100");
    charge(162, 16, "BBB00001", "100");
    charge(171, 17, "CCC00001", "100", {{"Adjustment Amount", money("0")}});
    // The earlier payment of charge 131 that the remittance takes back, and the payment of 171 by hand.
    p.insert("MWDEP", {{"Entry Number", 1}, {"Description", "earlier"}, {"Payment Amount", money("100")},
                       {"Unapplied Amount", money("0.004")}});
    // Payments are stored as negative amounts. Entry 200 and the MWPAX row that ties it to charge
    // 131 both carry -50, matching the amount paid set on that charge above.
    p.insert("MWTRN", {{"Entry Number", 200}, {"Chart Number", "DDD00001"}, {"Transaction Type", "I"},
                       {"Procedure Code", "INSPAY"}, {"Amount", money("-50")}, {"Deposit ID", 1}, {"Who Paid", "1"}});
    p.insert("MWPAX", {{"Charge Reference", 131}, {"Payment Reference", 200}, {"Payment Amount", money("-50")},
                       {"Who Paid", "1"}, {"Deposit ID", 1}});
    // The payment by hand shows only in this entry and its MWPAX row: charge 171 itself still says
    // unpaid with 0 paid. The remittance also brings 40 for it, on the line marked as a similar
    // payment.
    p.insert("MWTRN", {{"Entry Number", 201}, {"Chart Number", "CCC00001"}, {"Transaction Type", "I"},
                       {"Procedure Code", "INSPAY"}, {"Amount", money("-40")}, {"Deposit ID", 1}, {"Who Paid", "1"}});
    p.insert("MWPAX", {{"Charge Reference", 171}, {"Payment Reference", 201}, {"Payment Amount", money("-40")},
                       {"Who Paid", "1"}, {"Deposit ID", 1}});

    practiceRows.commit();

    workDb.openFolder(dir.path() + QStringLiteral("835/1/"));
    if (sqlite)
        workDb.execute(QStringLiteral("PRAGMA synchronous = OFF"));
    platform::db::Transaction workRows(workDb);
    eraworkschema::create(workDb);
    work("ERA1000", {{"PaymentDate", QDate(2026, 4, 30)}, {"PayerName", "ACME HEALTH"}, {"PaymentAmount", money("350")},
                     {"InsuranceCode", "ACME"}, {"PaymentMethod", "ACH"}, {"CheckEFTNumber", "EFT778"}, {"DepositID", 0}});
    // One claim of the remittance. The id joins it to its lines and adjustments, while number and
    // chart point to the practice's claim, so two remittance claims may share one practice claim,
    // as 4 and 5 do with 13.
    auto claim = [&](int id, const char *control, const char *status, const char *claimStatus, int seq, int number, const char *chart) {
        work("ERA2100", {{"ID2100", id}, {"PatientControl", control}, {"Status", status}, {"PostingReason", ""},
                         {"ClaimStatus", claimStatus}, {"ClmSeq", seq}, {"Medisoft_ClaimNumber", number},
                         {"Medisoft_ChartNumber", chart}});
    };
    auto line = [&](int claimId, int lineId, const char *status, const char *reason, bool apply, const char *paid,
                    int chargeEntry, QVariant allowed = QVariant()) {
        work("ERA2110", {{"ID2100", claimId}, {"ID2110", lineId}, {"Status", status}, {"PostingReason", reason},
                         {"Apply", apply}, {"PaymentAmount", money(paid)}, {"AmountToApply", money(paid)},
                         {"AllowedAmount", allowed}, {"ChargeAmount", money("100")}, {"Charge_EntryNumber", chargeEntry},
                         {"Payment_EntryNumber", 0}, {"DateFrom", QDate(2026, 2, 3)}, {"ProcedureCode", "99213"}});
    };
    // One adjustment of a line. Its status text follows from apply, so the two cannot disagree.
    auto cas = [&](int claimId, int lineId, const char *group, const char *reason, const char *amount, bool apply) {
        work("CAS2110", {{"ID2100", claimId}, {"ID2110", lineId}, {"InsuranceCode", "ACME"}, {"GroupCode", group},
                         {"ReasonCode", reason}, {"AdjustmentAmount", money(amount)}, {"AmountToApply", money(amount)},
                         {"Apply", apply}, {"Status", apply ? "Can be posted" : "Will not be posted"}, {"PostingReason", ""},
                         {"Adjustment_EntryNumber", 0}});
    };
    // Apply follows from the code: CO 45 and PR 1 have one and are applied, PR 2 has none and is
    // not.
    for (const auto &[group, reason, code] : {std::tuple{"CO", "45", "WO"}, std::tuple{"PR", "1", "DED"}, std::tuple{"PR", "2", ""}})
        work("ADJCODES", {{"InsuranceCode", "ACME"}, {"GroupCode", group}, {"ReasonCode", reason}, {"AdjustmentCode", code},
                          {"Apply", QString::fromLatin1(code).size() > 0}});
    const char *can = "Can be posted";
    const char *cannot = "Can not be posted";
    claim(1, "AAA000010", can, "1", 1, 10, "AAA00001");
    // Both lines add up to their charge of 100: 80 paid and 20 written off here, then 30 paid, 50
    // deductible and 20 that is not applied. The second line also leaves its allowed amount null.
    line(1, 1, can, "", true, "80", 101, money("80"));
    cas(1, 1, "CO", "45", "20", true);
    line(1, 2, can, "", true, "30", 102);
    cas(1, 2, "PR", "1", "50", true);
    cas(1, 2, "PR", "2", "20", false);
    claim(2, "BBB000011", cannot, "4", 1, 11, "BBB00001");
    line(2, 1, cannot, "", false, "0", 111);
    claim(3, "CCC000012", can, "2", 2, 12, "CCC00001");
    line(3, 1, can, "", true, "15", 121);
    // Claims 4 and 5 belong together. The first takes back the 50 paid earlier on charge 131 and
    // reverses 20 of write-off, and the second pays the same charge 60.
    claim(4, "DDD000013", can, "22", 1, 13, "DDD00001");
    line(4, 1, can, "", true, "-50", 131);
    cas(4, 1, "CO", "45", "-20", true);
    claim(5, "DDD000013", can, "1", 1, 13, "DDD00001");
    line(5, 1, can, "", true, "60", 131);
    claim(6, "AAA000014", can, "1", 1, 14, "AAA00001");
    // Paid 90 and adjusted 20 make 110 on a charge of 100, so the adjustment would leave a credit
    // of 10. Only 10 of the 20 fit, which is the case the "Partially Apply" setting is for.
    line(6, 1, can, "", true, "90", 141);
    cas(6, 1, "CO", "45", "20", true);
    claim(7, "AAA000015", can, "1", 1, 15, "AAA00001");
    // The line pays nothing and is not applied, yet its adjustment of 0.01 is, and equals the
    // whole charge 151.
    line(7, 1, can, "", false, "0", 151);
    cas(7, 1, "OA", "23", "0.01", true);
    claim(8, "BBB000016", can, "1", 1, 16, "BBB00001");
    line(8, 1, can, "", true, "0", 161);
    line(8, 2, cannot, "Date of Service mismatch", false, "40", 162);
    claim(9, "CCC000017", can, "1", 1, 17, "CCC00001");
    line(9, 1, cannot, "Similar payment exists", false, "40", 171);
    cas(9, 1, "CO", "45", "60", true);

    // Each claim pays what its lines pay (CLP04), as a remittance's claims do.
    workDb.execute(QStringLiteral(R"(UPDATE "ERA2100" SET "TotalPaymentAmount" = (SELECT SUM(l."PaymentAmount") FROM "ERA2110" l )"
                                  R"(WHERE l."ID2100" = "ERA2100"."ID2100"))"));
    // Committed after the claim totals are summed, since those need all lines in place: claim 1
    // gets 80 + 30 = 110, and claim 8 gets 0 + 40 = 40 with its refused line counted.
    workRows.commit();
    // Closed because the template's tables are copied next, and the copy is to be taken from a
    // finished file with no connection of this fixture on it.
    workDb.close();
}

posting::PostingResult PostingFixture::post()
{
    // The empty listing means that this remittance stands in no 835 list. linesPerBatch goes to
    // both posting and undo, so a test can set it once for the two.
    return posting::EraPosting(workDb, {}, practiceDb, clock, linesPerBatch).post(settings);
}

posting::UndoResult PostingFixture::undo()
{
    return posting::EraPostingUndo(workDb, {}, practiceDb, nullptr, linesPerBatch).undo();
}

QVariant PostingFixture::practiceValue(const QString &sql)
{
    Query q(practiceDb, sql);
    q.exec();
    // Gives the first column of the first row. The text "(no row)" keeps an empty result apart
    // from a row whose value is null.
    return q.next() ? q.value(0) : QVariant(QStringLiteral("(no row)"));
}

QVariant PostingFixture::workValue(const QString &sql)
{
    Query q(workDb, sql);
    q.exec();
    return q.next() ? q.value(0) : QVariant(QStringLiteral("(no row)"));
}

// Writes every table of the practice as sorted text, so two dumps are equal when the tables hold
// the same rows, in whatever order the engine returns them. A line reads like "MWDEP: Entry
// Number=1|Description=earlier", followed by the other columns.
QByteArray PostingFixture::dumpPractice()
{
    QByteArray out;
    QStringList tables;
    {
        // On a server the query keeps to the connection's current schema, so tables in other
        // schemas of the database stay out of the dump.
        Query q(practiceDb, practiceDb.engine() == platform::db::Connection::Engine::Postgres
                                ? QStringLiteral("SELECT table_name FROM information_schema.tables "
                                                 "WHERE table_schema = current_schema() AND table_type = 'BASE TABLE'")
                                : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
        q.exec();
        while (q.next())
            tables << q.value(0).toString();
        tables.sort();
    }
    // Rows in the order of their texts: a database server keeps no order of its own.
    for (const QString &table : tables) {
        Query q(practiceDb, QStringLiteral("SELECT * FROM %1").arg(platform::db::quoteIdentifier(table)));
        q.exec();
        QStringList lines;
        while (q.next()) {
            const QSqlRecord r = q.record();
            QStringList values;
            for (int i = 0; i < r.count(); ++i) {
                const QVariant v = q.value(i);
                QString text;
                // Null gets a text of its own, or it would look like an empty string. Doubles are
                // written with 17 digits, enough to tell any two apart: 0.1 comes out as
                // 0.10000000000000001.
                if (v.isNull())
                    text = QStringLiteral("(null)");
                else if (v.typeId() == QMetaType::Double)
                    text = QString::number(v.toDouble(), 'g', 17);   // unrounded: residue shows
                else
                    text = v.toString();
                values << r.fieldName(i) + QLatin1Char('=') + text;
            }
            lines << table + QStringLiteral(": ") + values.join(QLatin1Char('|'));
        }
        // Sorted within the table only; the table name at the start of each line keeps equal rows
        // of different tables distinct, and duplicate rows stay as separate lines.
        lines.sort();
        for (const QString &line : lines)
            out += (line + QLatin1Char('\n')).toUtf8();
    }
    return out;
}
