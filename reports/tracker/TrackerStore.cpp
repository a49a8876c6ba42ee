/*
 * Turns the feeds of the readers into rows of three tables and reads them back for the window and
 * the trace. ensureTables has to run first, as the other methods take the tables for granted.
 * apply stores a feed in one transaction: sent claims, then acknowledgments, then what a report
 * says, so that each step finds the claim rows the earlier ones made. The tables are tied together
 * by chart, claim number and file control number, and these texts pass through fit both when
 * written and when searched for. The Done flag is shared by all of this: sending sets it, a
 * rejection clears it and the setters overrule both.
 */
#include "reports/tracker/TrackerStore.h"

#include "platform/db/Query.h"
#include "platform/db/SchemaSteps.h"
#include "reports/index/EdiFilesStore.h"

using platform::db::Connection;
using platform::db::Query;

namespace tracker {

namespace {

// Column widths of the tables: longer texts are cut to them, as the fixed-width columns always did.
namespace width {
// These must agree with the VARCHAR sizes in the create functions below; a change of one needs a
// change of the other. MessageText has no width here because its column is TEXT.
constexpr int Chart = 8, FileControl = 20, FileName = 200, Batch837 = 5, BatchId = 100, Source = 45, Type = 30,
              Code = 40, Loop = 20, Segment = 15, Element = 5;
}

// A text value as stored: never null (an unset text is stored empty), cut to its column's width,
// without trailing blanks.
QString fit(const QString &text, int columnWidth)
{
    // The cut comes before the trimming, so blanks that the cut leaves at the end go too: with a
    // width of 5, "AB   CD" becomes "AB   " and then "AB".
    QString value = text.left(columnWidth);
    while (value.endsWith(QLatin1Char(' ')))
        value.chop(1);
    // A null text could reach the database as NULL, which neither = nor <> matches in SQL, and a
    // key stored that way would not be found again.
    return value.isNull() ? QStringLiteral("") : value;
}

void createClaims(Connection &db)
{
    db.execute(QStringLiteral(
        "CREATE TABLE \"EDITRACKERCLAIMS\" ("
        "\"ChartNumber\" VARCHAR(8), \"ClaimNumber\" INTEGER, \"FileControlNumber\" VARCHAR(20), "
        "\"ClmSeq\" INTEGER, \"Done\" BOOLEAN, \"FileName837\" VARCHAR(200), \"Batch837\" VARCHAR(5), "
        "\"DateOf837\" DATE, \"FileName997\" VARCHAR(200), \"DateOf997\" DATE, \"Rejected997\" BOOLEAN, "
        "\"Hide\" BOOLEAN)"));
    // One row per key is a rule of the database as well. upsertSent and insertClaimWhenMissing
    // therefore look a claim up before they insert it: a second row would raise an error and stop
    // the whole feed.
    db.execute(QStringLiteral("CREATE UNIQUE INDEX \"EDITRACKERCLAIMS_PRIMARY\" ON \"EDITRACKERCLAIMS\" "
                              "(\"ChartNumber\", \"ClaimNumber\", \"FileControlNumber\")"));
    db.execute(QStringLiteral("CREATE INDEX \"EDITRACKERCLAIMS_CLAIMS\" ON \"EDITRACKERCLAIMS\" (\"ClaimNumber\")"));
    db.execute(QStringLiteral("CREATE INDEX \"EDITRACKERCLAIMS_CHART\" ON \"EDITRACKERCLAIMS\" (\"ChartNumber\")"));
    db.execute(QStringLiteral("CREATE INDEX \"EDITRACKERCLAIMS_DATEOF837\" ON \"EDITRACKERCLAIMS\" (\"DateOf837\")"));
    // Acknowledgments and deleteSentFile find their claims by the file control number alone, which
    // the unique index cannot serve well because that number is its last column.
    db.execute(QStringLiteral(
        "CREATE INDEX \"EDITRACKERCLAIMS_FILECONTROLNUMBER\" ON \"EDITRACKERCLAIMS\" (\"FileControlNumber\")"));
}

// The index is not unique in spite of its name. The database would accept the same report twice;
// apply keeps the repeats out with claimsRecordedFor and its own set of inserted rows.
void createReports(Connection &db)
{
    db.execute(QStringLiteral(
        "CREATE TABLE \"EDITRACKERREPORTS\" ("
        "\"ChartNumber\" VARCHAR(8), \"ClaimNumber\" INTEGER, \"FileControlNumber\" VARCHAR(20), "
        "\"DateofReport\" DATE, \"ReportFileName\" VARCHAR(200), \"ReportSequence\" INTEGER, "
        "\"CHBatchID\" VARCHAR(100), \"Rejected\" BOOLEAN)"));
    db.execute(QStringLiteral(
        "CREATE INDEX \"EDITRACKERREPORTS_PRIMARY\" ON \"EDITRACKERREPORTS\" (\"ChartNumber\", \"ClaimNumber\", "
        "\"FileControlNumber\", \"ReportSequence\", \"ReportFileName\")"));
}

// This index is not unique either, so several messages of one report may share a claim count. Its
// columns follow the search and the order that messages() asks for.
void createMessages(Connection &db)
{
    db.execute(QStringLiteral(
        "CREATE TABLE \"EDITRACKERMSG\" ("
        "\"ChartNumber\" VARCHAR(8), \"ClaimNumber\" INTEGER, \"FileControlNumber\" VARCHAR(20), "
        "\"DateOfMessage\" DATE, \"MessageSource\" VARCHAR(45), \"MessageType\" VARCHAR(30), "
        "\"MessageCode\" VARCHAR(40), \"MessageText\" TEXT, \"Loop\" VARCHAR(20), \"Segment\" VARCHAR(15), "
        "\"Element\" VARCHAR(5), \"ReportFileName\" VARCHAR(200), \"ClaimCount\" INTEGER, \"CHBatchID\" VARCHAR(100))"));
    db.execute(QStringLiteral(
        "CREATE INDEX \"EDITRACKERMSG_PRIMARY\" ON \"EDITRACKERMSG\" (\"ChartNumber\", \"ClaimNumber\", "
        "\"FileControlNumber\", \"ReportFileName\", \"ClaimCount\")"));
}

// Step n brings the layout from version n to n + 1. Tables made before versions were kept are taken as
// they are; an older claims table without the payer sequence gets it.
const platform::db::TableSchema &schema()
{
    // Built at the first call and kept from then on. A later change of the layout belongs in a new
    // step at the end, since a database that has passed a step does not run it again.
    static const platform::db::TableSchema tables{
        QStringLiteral("claimTracker"),
        {
            [](Connection &db) {
                // Each table is looked for on its own, so a database that has some of them gets
                // the others and keeps the rows it holds.
                if (!db.tableExists(QStringLiteral("EDITRACKERCLAIMS")))
                    createClaims(db);
                if (!db.tableExists(QStringLiteral("EDITRACKERMSG")))
                    createMessages(db);
                if (!db.tableExists(QStringLiteral("EDITRACKERREPORTS")))
                    createReports(db);
            },
            [](Connection &db) {
                // createClaims already makes this column, so for a new database the step does
                // nothing; adding the column a second time would fail. Rows that were there before
                // it hold NULL, which claimOf reads as no payer sequence.
                if (!db.columnExists(QStringLiteral("EDITRACKERCLAIMS"), QStringLiteral("ClmSeq")))
                    db.execute(QStringLiteral("ALTER TABLE \"EDITRACKERCLAIMS\" ADD COLUMN \"ClmSeq\" INTEGER"));
            },
        },
    };
    return tables;
}

// Fills the three placeholders of KeyMatches; the insert statements use the same names. The
// statement must contain all three. The query comes back by reference, so callers go on binding to
// it and then execute it.
Query &bindKey(Query &q, const ClaimKey &key)
{
    return q.bind(QStringLiteral(":chart"), fit(key.chart, width::Chart))
        .bind(QStringLiteral(":claim"), key.claim)
        .bind(QStringLiteral(":fcn"), fit(key.fileControl, width::FileControl));
}

// The query must stand on a row, and its select list must include the three key columns, as the
// union in claimsRecordedFor does.
ClaimKey keyOf(const Query &q)
{
    return {q.text(QStringLiteral("ChartNumber")), q.integer(QStringLiteral("ClaimNumber")),
            q.text(QStringLiteral("FileControlNumber"))};
}

// Reads columns from the whole width of the claims table, which is why its callers select * and
// not a list of their own.
ClaimRow claimOf(const Query &q)
{
    ClaimRow row;
    row.key = keyOf(q);
    row.done = q.flag(QStringLiteral("Done"));
    row.fileName837 = q.text(QStringLiteral("FileName837"));
    row.batch837 = q.text(QStringLiteral("Batch837"));
    row.dateOf837 = q.date(QStringLiteral("DateOf837"));
    row.fileName997 = q.text(QStringLiteral("FileName997"));
    row.dateOf997 = q.date(QStringLiteral("DateOf997"));
    row.rejected997 = q.flag(QStringLiteral("Rejected997"));
    row.hide = q.flag(QStringLiteral("Hide"));
    // NULL is tested before the number is read, so that an unknown sequence stays apart from a
    // real number.
    if (!q.isNull(QStringLiteral("ClmSeq")))
        row.payerSequence = q.integer(QStringLiteral("ClmSeq"));
    return row;
}

// A claim key as one text, to find it in a set. The stored texts are cut to their widths first, so a
// key read back equals the key it was written from.
QString keyText(const ClaimKey &key)
{
    // The line breaks keep the parts apart. Chart "AB1" with claim 2 and chart "AB" with claim 12
    // would both start with "AB12" without them, and one claim would pass for the other.
    return fit(key.chart, width::Chart) + QLatin1Char('\n') + QString::number(key.claim) + QLatin1Char('\n')
        + fit(key.fileControl, width::FileControl);
}

// Goes together with bindKey, which supplies the values. The columns carry no table alias, so the
// text fits statements on a single table.
const QString KeyMatches = QStringLiteral(
    "\"ChartNumber\" = :chart AND \"ClaimNumber\" = :claim AND \"FileControlNumber\" = :fcn");

}  // namespace

void TrackerStore::ensureTables()
{
    platform::db::upgrade(db_, schema());
}

void TrackerStore::apply(const TrackerFeed &feed)
{
    // An exception on the way skips the commit at the end, so a feed is not committed with only
    // some of its steps done.
    platform::db::Transaction unit(db_);
    // Sent claims come before acknowledgments because applyAcknowledgment only updates rows that
    // exist; in the other order it would miss claims of the same feed.
    for (const SentClaim &sent : feed.sent)
        upsertSent(sent);
    for (const Acknowledgment &ack : feed.acknowledgments)
        applyAcknowledgment(ack);

    if (!feed.mentions.empty() || !feed.messages.empty()) {
        // Read once, before this report writes anything. If it were asked again inside the loop,
        // the first mention of a claim would make the claim look recorded, and its further
        // mentions and its messages would be dropped.
        const QSet<QString> recordedBefore = claimsRecordedFor(feed.reportFileName);
        QSet<QString> inserted;
        for (const ReportMention &mention : feed.mentions) {
            // Skipping here passes over setDone as well. A claim that someone marked done after a
            // rejection therefore stays done when the same report is read again.
            if (recordedBefore.contains(keyText(mention.key)))
                continue;
            if (mention.tracksClaim)
                insertClaimWhenMissing(mention.key, mention.submitted);
            // One row is kept for each claim and sequence. Mentions of one claim with the
            // sequences 1, 1 and 2 give two rows; the second mention is looked at only for a
            // rejection.
            const QString report = keyText(mention.key) + QLatin1Char('\n') + QString::number(mention.sequence);
            if (!inserted.contains(report)) {
                insertReport(feed.reportFileName, mention);
                inserted.insert(report);
            } else if (mention.rejected) {
                // A repeated mention can turn the flag on but not off: accepted then rejected ends
                // as rejected, and so does rejected then accepted.
                Query q(db_, QStringLiteral("UPDATE \"EDITRACKERREPORTS\" SET \"Rejected\" = :stat WHERE ")
                                 + KeyMatches + QStringLiteral(" AND \"ReportFileName\" = :fn"));
                bindKey(q, mention.key)
                    .bind(QStringLiteral(":stat"), true)
                    .bind(QStringLiteral(":fn"), fit(feed.reportFileName, width::FileName))
                    .exec();
            }
            // This has to follow insertClaimWhenMissing, which adds a new claim as done. setDone
            // is a plain update and would change nothing if the row were not there yet.
            if (mention.rejected && mention.tracksClaim)
                setDone(mention.key, false);
        }
        // Messages go by the same set as the mentions, taken before either was written. A claim
        // new to this report gets all its messages, including two that are alike; one recorded
        // earlier gets none.
        for (const ReportMessage &message : feed.messages)
            if (!recordedBefore.contains(keyText(message.key)))
                insertMessage(feed.reportFileName, message);
    }
    unit.commit();
}

// An existing row takes over the file name, the date and the payer sequence. Done, Hide and the
// 997 columns stay as they are, so reading an 837 again undoes neither a rejection nor a mark set
// in the window.
void TrackerStore::upsertSent(const SentClaim &sent)
{
    // Read837 leaves the sequence at 0 until an SBR segment gives a code it knows. That is stored
    // as NULL, which claimOf turns into no value.
    const QVariant sequence = sent.payerSequence > 0 ? QVariant(sent.payerSequence) : QVariant();
    const QString fileName = fit(sent.fileName, width::FileName);
    if (claim(sent.key)) {
        Query q(db_, QStringLiteral("UPDATE \"EDITRACKERCLAIMS\" SET \"FileName837\" = :fil, \"DateOf837\" = :d837, "
                                    "\"ClmSeq\" = :cseq WHERE ")
                         + KeyMatches);
        bindKey(q, sent.key)
            .bind(QStringLiteral(":fil"), fileName)
            .bind(QStringLiteral(":d837"), sent.date)
            .bind(QStringLiteral(":cseq"), sequence)
            .exec();
        return;
    }
    Query q(db_, QStringLiteral(
                     "INSERT INTO \"EDITRACKERCLAIMS\" (\"ChartNumber\", \"ClaimNumber\", \"FileControlNumber\", "
                     "\"Done\", \"FileName837\", \"FileName997\", \"DateOf837\", \"DateOf997\", \"Batch837\", "
                     "\"Rejected997\", \"Hide\", \"ClmSeq\") "
                     "VALUES (:chart, :claim, :fcn, :done, :fn837, :fn997, :d837, :d997, :bat837, :rej, :hide, :cseq)"));
    // The empty FileName997 is what filteredClaims takes as not yet acknowledged, so a new row
    // shows up among the claims missing their 997 until an acknowledgment or a report arrives.
    bindKey(q, sent.key)
        .bind(QStringLiteral(":done"), true)
        .bind(QStringLiteral(":fn837"), fileName)
        .bind(QStringLiteral(":fn997"), QStringLiteral(""))
        .bind(QStringLiteral(":d837"), sent.date)
        .bindNull(QStringLiteral(":d997"))
        .bind(QStringLiteral(":bat837"), fit(sent.batch, width::Batch837))
        .bind(QStringLiteral(":rej"), false)
        .bind(QStringLiteral(":hide"), false)
        .bind(QStringLiteral(":cseq"), sequence)
        .exec();
}

// Works from the whole file down to single batches. Say a file is accepted but its batch 0002 is
// not: first every claim of the file gets Rejected997 false, then Done true unless a report
// rejected it, and last the claims of 0002 get Rejected997 true and Done false. An acknowledgment
// for an unknown file control number matches no row and leaves no trace.
void TrackerStore::applyAcknowledgment(const Acknowledgment &ack)
{
    const QString fcn = fit(ack.fileControl, width::FileControl);
    Query(db_, QStringLiteral("UPDATE \"EDITRACKERCLAIMS\" SET \"FileName997\" = :fil, \"DateOf997\" = :d997, "
                              "\"Rejected997\" = :stat WHERE \"FileControlNumber\" = :fcn"))
        .bind(QStringLiteral(":fil"), fit(ack.fileName, width::FileName))
        .bind(QStringLiteral(":d997"), ack.date)
        .bind(QStringLiteral(":stat"), ack.rejected)
        .bind(QStringLiteral(":fcn"), fcn)
        .exec();
    // A rejection of the file reopens all its claims, with no look at their reports; the
    // acceptance below has to be more careful.
    if (ack.rejected) {
        Query(db_, QStringLiteral("UPDATE \"EDITRACKERCLAIMS\" SET \"Done\" = :dstat WHERE \"FileControlNumber\" = :fcn"))
            .bind(QStringLiteral(":dstat"), false)
            .bind(QStringLiteral(":fcn"), fcn)
            .exec();
    } else {
        // An acceptance of the file does not settle a claim that a report has rejected.
        Query(db_, QStringLiteral(
                       "UPDATE \"EDITRACKERCLAIMS\" SET \"Done\" = :dstat WHERE \"FileControlNumber\" = :fcn "
                       "AND NOT EXISTS (SELECT 1 FROM \"EDITRACKERREPORTS\" r "
                       "WHERE r.\"ChartNumber\" = \"EDITRACKERCLAIMS\".\"ChartNumber\" "
                       "AND r.\"ClaimNumber\" = \"EDITRACKERCLAIMS\".\"ClaimNumber\" "
                       "AND r.\"FileControlNumber\" = \"EDITRACKERCLAIMS\".\"FileControlNumber\" "
                       "AND r.\"Rejected\" = :rej)"))
            .bind(QStringLiteral(":dstat"), true)
            .bind(QStringLiteral(":fcn"), fcn)
            .bind(QStringLiteral(":rej"), true)
            .exec();
    }
    // The batches must come last. Both updates above cover the whole file and would wipe out what
    // is set here.
    for (const QString &batch : ack.rejectedBatches) {
        Query(db_, QStringLiteral("UPDATE \"EDITRACKERCLAIMS\" SET \"Rejected997\" = :stat, \"Done\" = :dstat "
                                  "WHERE \"FileControlNumber\" = :fcn AND \"Batch837\" = :bat837"))
            .bind(QStringLiteral(":stat"), true)
            .bind(QStringLiteral(":dstat"), false)
            .bind(QStringLiteral(":fcn"), fcn)
            .bind(QStringLiteral(":bat837"), fit(batch, width::Batch837))
            .exec();
    }
}

// A claim known only from a report gets a row without an 837 file name, which keeps it out of the
// list of claims missing their 997. If its 837 is read later under the same key, upsertSent fills
// in the name. A row that exists is left untouched.
void TrackerStore::insertClaimWhenMissing(const ClaimKey &key, const QDate &dateOf837)
{
    if (claim(key))
        return;
    Query q(db_, QStringLiteral(
                     "INSERT INTO \"EDITRACKERCLAIMS\" (\"ChartNumber\", \"ClaimNumber\", \"FileControlNumber\", "
                     "\"Done\", \"FileName837\", \"FileName997\", \"DateOf837\", \"DateOf997\", \"Batch837\", "
                     "\"Rejected997\", \"Hide\", \"ClmSeq\") "
                     "VALUES (:chart, :claim, :fcn, :done, :fn837, :fn997, :d837, :d997, :bat837, :rej, :hide, :cseq)"));
    bindKey(q, key)
        .bind(QStringLiteral(":done"), true)
        .bind(QStringLiteral(":fn837"), QStringLiteral(""))
        .bind(QStringLiteral(":fn997"), QStringLiteral(""))
        .bind(QStringLiteral(":d837"), dateOf837)
        .bindNull(QStringLiteral(":d997"))
        .bind(QStringLiteral(":bat837"), QStringLiteral(""))
        .bind(QStringLiteral(":rej"), false)
        .bind(QStringLiteral(":hide"), false)
        .bindNull(QStringLiteral(":cseq"))
        .exec();
}

// Inserts without looking for an earlier row; apply has ruled out repeats before it calls this.
void TrackerStore::insertReport(const QString &fileName, const ReportMention &mention)
{
    Query q(db_, QStringLiteral("INSERT INTO \"EDITRACKERREPORTS\" (\"ChartNumber\", \"ClaimNumber\", "
                                "\"FileControlNumber\", \"DateofReport\", \"CHBatchID\", \"ReportFileName\", "
                                "\"ReportSequence\", \"Rejected\") "
                                "VALUES (:chart, :claim, :fcn, :repdate, :chbid, :fn, :seq, :rej)"));
    bindKey(q, mention.key)
        .bind(QStringLiteral(":repdate"), mention.reportDate)
        .bind(QStringLiteral(":chbid"), fit(mention.batchId, width::BatchId))
        .bind(QStringLiteral(":fn"), fit(fileName, width::FileName))
        .bind(QStringLiteral(":seq"), mention.sequence)
        .bind(QStringLiteral(":rej"), mention.rejected)
        .exec();
}

// The message text is stored at full length, with its trailing blanks. As it does not pass through
// fit, it needs its own test for null.
void TrackerStore::insertMessage(const QString &fileName, const ReportMessage &m)
{
    Query q(db_, QStringLiteral(
                     "INSERT INTO \"EDITRACKERMSG\" (\"ChartNumber\", \"ClaimNumber\", \"FileControlNumber\", "
                     "\"CHBatchID\", \"ReportFileName\", \"ClaimCount\", \"MessageSource\", \"MessageType\", "
                     "\"MessageCode\", \"MessageText\", \"Loop\", \"Segment\", \"Element\", \"DateOfMessage\") "
                     "VALUES (:chart, :claim, :fcn, :chbid, :fn, :ccount, :msgsrc, :msgtyp, :msgcod, :msgtxt, "
                     ":lp, :seg, :elem, :dtmsg)"));
    bindKey(q, m.key)
        .bind(QStringLiteral(":chbid"), fit(m.batchId, width::BatchId))
        .bind(QStringLiteral(":fn"), fit(fileName, width::FileName))
        .bind(QStringLiteral(":ccount"), m.claimCount)
        .bind(QStringLiteral(":msgsrc"), fit(m.source, width::Source))
        .bind(QStringLiteral(":msgtyp"), fit(m.type, width::Type))
        .bind(QStringLiteral(":msgcod"), fit(m.code, width::Code))
        .bind(QStringLiteral(":msgtxt"), m.text.isNull() ? QStringLiteral("") : m.text)
        .bind(QStringLiteral(":lp"), fit(m.loop, width::Loop))
        .bind(QStringLiteral(":seg"), fit(m.segment, width::Segment))
        .bind(QStringLiteral(":elem"), fit(m.element, width::Element))
        .bind(QStringLiteral(":dtmsg"), m.date)
        .exec();
}

// Both tables are searched because a report may have left only messages or only mentions for a
// claim; either is enough for the claim to count as recorded. UNION drops the doubles.
QSet<QString> TrackerStore::claimsRecordedFor(const QString &reportFileName)
{
    Query q(db_, QStringLiteral(
                     "SELECT \"ChartNumber\", \"ClaimNumber\", \"FileControlNumber\" FROM \"EDITRACKERREPORTS\" "
                     "WHERE \"ReportFileName\" = :fn1 UNION "
                     "SELECT \"ChartNumber\", \"ClaimNumber\", \"FileControlNumber\" FROM \"EDITRACKERMSG\" "
                     "WHERE \"ReportFileName\" = :fn2"));
    // The name is cut as it was when stored. Otherwise a name longer than 200 characters would
    // match nothing and the report would be recorded a second time.
    const QString fn = fit(reportFileName, width::FileName);
    q.bind(QStringLiteral(":fn1"), fn).bind(QStringLiteral(":fn2"), fn).exec();
    QSet<QString> keys;
    while (q.next())
        keys.insert(keyText(keyOf(q)));
    return keys;
}

// The unique index allows one row per key, so the first row is the whole answer.
std::optional<ClaimRow> TrackerStore::claim(const ClaimKey &key)
{
    Query q(db_, QStringLiteral("SELECT * FROM \"EDITRACKERCLAIMS\" WHERE ") + KeyMatches);
    bindKey(q, key).exec();
    if (!q.next())
        return std::nullopt;
    return claimOf(q);
}

namespace {

// The statement of the claim rows a filter lets through, `what` of them; the conditions are the
// program's own constant texts and their values are bound.
Query filteredClaims(platform::db::Connection &db, const QString &what, const ClaimFilter &filter, const QString &order)
{
    // The condition 1 = 1 lets each filter add its text with a leading AND, whichever of them are
    // on. The alias c is needed by the subquery, whose table has columns of the same names.
    QString sql = QStringLiteral("SELECT ") + what + QStringLiteral(" FROM \"EDITRACKERCLAIMS\" c WHERE 1 = 1");
    // This view takes the place of the test on Done. A claim is stored as done when it is sent, so
    // with both tests at work the unanswered claims would be the very ones left out.
    if (filter.missing997Only)
        sql += QStringLiteral(
            " AND c.\"FileName837\" <> :empty1 AND c.\"FileName837\" <> :era"
            " AND (c.\"FileName997\" IS NULL OR c.\"FileName997\" = :empty2)"
            " AND NOT EXISTS (SELECT 1 FROM \"EDITRACKERREPORTS\" r WHERE r.\"ChartNumber\" = c.\"ChartNumber\""
            " AND r.\"ClaimNumber\" = c.\"ClaimNumber\" AND r.\"FileControlNumber\" = c.\"FileControlNumber\")");
    else if (filter.excludeDone)
        sql += QStringLiteral(" AND (c.\"Done\" IS NULL OR c.\"Done\" = :no1)");
    // Comparing NULL with false is not true in SQL, so without the first half a row with no Hide
    // value would vanish from the list. This test applies to both views.
    if (filter.excludeHidden)
        sql += QStringLiteral(" AND (c.\"Hide\" IS NULL OR c.\"Hide\" = :no2)");
    Query q(db, sql + order);
    // Each value is bound under the same condition that put its placeholder into the text. The two
    // chains have to be changed together, or a placeholder stays without a value.
    if (filter.missing997Only)
        q.bind(QStringLiteral(":empty1"), QStringLiteral(""))
            .bind(QStringLiteral(":era"), QStringLiteral("835"))
            .bind(QStringLiteral(":empty2"), QStringLiteral(""));
    else if (filter.excludeDone)
        q.bind(QStringLiteral(":no1"), false);
    if (filter.excludeHidden)
        q.bind(QStringLiteral(":no2"), false);
    // The query is bound but not yet run; the callers execute it.
    return q;
}

}  // namespace

QList<ClaimRow> TrackerStore::claims(const ClaimFilter &filter)
{
    // The file control number closes the order, so two files sent on the same day list a claim in
    // the same order each time. The window selects the last row when it has no claim to return to.
    Query q = filteredClaims(db_, QStringLiteral("*"), filter,
                             QStringLiteral(" ORDER BY c.\"ClaimNumber\", c.\"DateOf837\", c.\"FileControlNumber\""));
    q.exec();
    QList<ClaimRow> rows;
    while (q.next())
        rows.append(claimOf(q));
    return rows;
}

// Uses the same conditions as claims(), so the window can subtract the length of its list from
// this count. A single row needs no order.
int TrackerStore::countClaims(const ClaimFilter &filter)
{
    Query q = filteredClaims(db_, QStringLiteral("COUNT(*)"), filter, QString());
    q.exec();
    return q.next() ? q.value(0).toInt() : 0;
}

// Leaves the file control number out of the search, so a claim sent in three files gives three
// rows. No filter applies: done and hidden rows are included.
QList<ClaimRow> TrackerStore::claimHistory(const QString &chart, int claim)
{
    Query q(db_, QStringLiteral("SELECT * FROM \"EDITRACKERCLAIMS\" WHERE \"ClaimNumber\" = :clm AND "
                                "\"ChartNumber\" = :chart ORDER BY \"DateOf837\", \"FileControlNumber\""));
    q.bind(QStringLiteral(":clm"), claim).bind(QStringLiteral(":chart"), fit(chart, width::Chart)).exec();
    QList<ClaimRow> rows;
    while (q.next())
        rows.append(claimOf(q));
    return rows;
}

// The sequence decides the order and the file name settles ties; the window selects the first of
// these rows.
QList<ReportRow> TrackerStore::reports(const ClaimKey &key)
{
    Query q(db_, QStringLiteral("SELECT * FROM \"EDITRACKERREPORTS\" WHERE ") + KeyMatches
                     + QStringLiteral(" ORDER BY \"ReportSequence\", \"ReportFileName\""));
    bindKey(q, key).exec();
    QList<ReportRow> rows;
    while (q.next()) {
        ReportRow row;
        row.key = keyOf(q);
        row.dateOfReport = q.date(QStringLiteral("DateofReport"));
        row.reportFileName = q.text(QStringLiteral("ReportFileName"));
        row.sequence = q.integer(QStringLiteral("ReportSequence"));
        row.batchId = q.text(QStringLiteral("CHBatchID"));
        row.rejected = q.flag(QStringLiteral("Rejected"));
        rows.append(row);
    }
    return rows;
}

// Message rows hold no report sequence. Two report rows of one claim from the same file therefore
// show the same messages.
QList<MessageRow> TrackerStore::messages(const ClaimKey &key, const QString &reportFileName)
{
    Query q(db_, QStringLiteral("SELECT * FROM \"EDITRACKERMSG\" WHERE ") + KeyMatches
                     + QStringLiteral(" AND \"ReportFileName\" = :fn ORDER BY \"ClaimCount\""));
    bindKey(q, key).bind(QStringLiteral(":fn"), fit(reportFileName, width::FileName)).exec();
    QList<MessageRow> rows;
    while (q.next()) {
        MessageRow row;
        row.key = keyOf(q);
        row.dateOfMessage = q.date(QStringLiteral("DateOfMessage"));
        row.source = q.text(QStringLiteral("MessageSource"));
        row.type = q.text(QStringLiteral("MessageType"));
        row.code = q.text(QStringLiteral("MessageCode"));
        row.text = q.value(QStringLiteral("MessageText")).toString();
        row.loop = q.text(QStringLiteral("Loop"));
        row.segment = q.text(QStringLiteral("Segment"));
        row.element = q.text(QStringLiteral("Element"));
        row.reportFileName = q.text(QStringLiteral("ReportFileName"));
        row.claimCount = q.integer(QStringLiteral("ClaimCount"));
        row.batchId = q.text(QStringLiteral("CHBatchID"));
        rows.append(row);
    }
    return rows;
}

// A key without a row changes nothing and raises no error. No transaction is opened here, as apply
// and setAllDone call this inside their own.
void TrackerStore::setDone(const ClaimKey &key, bool done)
{
    Query q(db_, QStringLiteral("UPDATE \"EDITRACKERCLAIMS\" SET \"Done\" = :stat WHERE ") + KeyMatches);
    bindKey(q, key).bind(QStringLiteral(":stat"), done).exec();
}

// Feeds write Hide only when they insert a row, so a hidden claim stays hidden even if a later
// report rejects it.
void TrackerStore::setHidden(const ClaimKey &key, bool hide)
{
    Query q(db_, QStringLiteral("UPDATE \"EDITRACKERCLAIMS\" SET \"Hide\" = :stat WHERE ") + KeyMatches);
    bindKey(q, key).bind(QStringLiteral(":stat"), hide).exec();
}

// An empty list is allowed and writes nothing.
void TrackerStore::setAllDone(const QList<ClaimKey> &keys)
{
    platform::db::Transaction unit(db_);
    for (const ClaimKey &key : keys)
        setDone(key, true);
    unit.commit();
}

// Works on the database alone: the 837 on disk is left to the caller, and report and message rows
// stay where they are.
void TrackerStore::deleteSentFile(const QString &fileControl, const QString &fileName837)
{
    platform::db::Transaction unit(db_);
    // ensureTables does not create this table, so the database may be without it; the test keeps
    // the claims deletable in that case.
    if (db_.tableExists(QStringLiteral("ediFiles")))
        EdiFilesStore(db_).remove(fileName837);
    Query(db_, QStringLiteral("DELETE FROM \"EDITRACKERCLAIMS\" WHERE \"FileControlNumber\" = :fcn"))
        .bind(QStringLiteral(":fcn"), fit(fileControl, width::FileControl))
        .exec();
    unit.commit();
}

}  // namespace tracker
