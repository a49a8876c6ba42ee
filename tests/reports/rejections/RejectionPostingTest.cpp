// Rejection posting end to end: a report in a reports folder, the claims in a practice database, the
// processing command, and the claims' statuses and comments afterwards.

#include "reports/browse/ReportProcessing.h"
#include "reports/index/EdiFilesStore.h"

#include "platform/db/Query.h"
#include "tests/support/PracticeFixture.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Each claim starts with this comment, so a test can see that posted text goes in front of it and
// that nothing is lost.
const QString OldComment = QStringLiteral("called the payer 11/30");

// One complete setting for a test: a practice database, a reports folder below it and the index of
// that folder. The initialisers run in declaration order, so dir must stay first, as practice and
// reportsFolder are built from its path.
struct Folder {
    testsupport::TempDir dir;
    testsupport::PracticeFixture practice{dir.path()};
    QString reportsFolder = dir.path() + QStringLiteral("REPORTS/");
    platform::db::Connection reports;

    Folder()
    {
        // The folder has to exist before a database can be opened in it, and the table before
        // addFile writes a row.
        QDir().mkpath(reportsFolder);
        reports.openFolder(reportsFolder);
        EdiFilesStore(reports).ensureTable();
        // The claim file that the acknowledgments answer. It holds claims 12 and 13, and a 997 or
        // TA1 names no claims itself, so these are found through it.
        addFile(QStringLiteral("400000001.837"), QStringLiteral("837"), 5);
    }

    void claim(int number, const QString &chart, const QString &status)
    {
        practice.insert(QStringLiteral("MWCLA"), {{"Claim Number", number},
                                                  {"Chart Number", chart},
                                                  {"Claim Status 1", status},
                                                  {"Comment", OldComment}});
    }

    // Copies a fixture file into the reports folder under the same name and registers it. The
    // extension and Type come from the caller, not from the name, so a test can register a file
    // wrongly on purpose.
    EdiFilesStore::Row addFile(const QString &name, const QString &ext, int type)
    {
        QFile::copy(testsupport::fixturePath(QStringLiteral("reports/folder/") + name), reportsFolder + name);
        EdiFilesStore::Row row;
        row.fileName = name;
        row.ext = ext;
        row.type = type;
        row.date = QDate(2026, 12, 2);
        EdiFilesStore(reports).replace(row);
        // The caller gets the row as it was before processing. Later changes reach only the table,
        // so processed() reads it from there.
        return row;
    }

    QString column(int claim, const char *name)
    {
        platform::db::Query q(practice.db, QStringLiteral("SELECT \"Claim Status 1\", \"Comment\" FROM \"MWCLA\" "
                                                          "WHERE \"Claim Number\" = :clm"));
        q.bind(QStringLiteral(":clm"), claim).exec();
        // The marker keeps a missing claim apart from a claim whose column is empty.
        return q.next() ? q.value(QLatin1String(name)).toString() : QStringLiteral("<no claim>");
    }
    QString status(int claim) { return column(claim, "Claim Status 1"); }
    QString comment(int claim) { return column(claim, "Comment"); }
    // The row must exist, because the result of find is dereferenced unchecked.
    bool processed(const QString &name) { return EdiFilesStore(reports).find(name)->processed; }

    ReportProcessing processing(const QString &clearinghouse)
    {
        return ReportProcessing(reports, practice.db, reportsFolder, clearinghouse);
    }
};

// The comment text expected for each claim of CV1.RSP. The report breaks the message of claim 12
// over two lines, which are joined without a space, hence ANDRESUBMIT. Claim 13 is not rejected
// and gets the two heading lines with no message.
const QString CareVuBlock12 = QStringLiteral(" RESPONSE DATE: 12/02/2026 \r\n RESPONSE FILE: CV1.RSP\r\n"
                                             "R MSG-501 INVALID SUBSCRIBER ID\r\nPLEASE CORRECT ANDRESUBMIT\r\n\r\n");
const QString CareVuBlock13 = QStringLiteral(" RESPONSE DATE: 12/02/2026 \r\n RESPONSE FILE: CV1.RSP\r\n\r\n\r\n");

// One report and what it must do to claims 12 and 13: their statuses before and after, the text
// added to each comment, and how many claims keep their status because it is no longer the one the
// report answers.
struct Case {
    const char *what;
    const char *clearinghouse;
    const char *file;
    const char *ext;
    int type;
    const char *before12, *before13;
    const char *after12, *after13;
    QString comment12, comment13;   // in front of the old comment
    int skipped;
};

}  // namespace

// Each case processes its report twice. In the first, AV1.IBR finds both claims in status 2, moves
// claim 12 to 3, leaves claim 13 at 2 and puts a text in front of both comments; the second run
// must find nothing left to do.
TEST(RejectionPosting, EachReportKindSetsStatusesAndCommentsOnce)
{
    // The 997 and TA1 cases change statuses only, so their comment texts are empty. In the last
    // case claim 12 is back in status 1: the old report may not reject it and it counts as
    // skipped, but its comment still gets the text.
    const Case cases[] = {
        {"IBR rejects claim 12", "AVAILITY", "AV1.IBR", "IBR", 10, "2", "2", "3", "2",
         "file: AV1.IBR\r\nSubscriber ID is missing\r\nSubscriber name is missing\r\n\n", "file: AV1.IBR\r\n\n", 0},
        {"EBR rejects the claim with a message", "AVAILITY", "AV2.EBR", "EBR", 10, "2", "2", "3", "2",
         "file: AV2.EBR\r\nSubscriber ID is missing\n\n\r\n\n", "file: AV2.EBR\r\n\n", 0},
        {"DPR rejects REJ and skips a record without claim number", "AVAILITY", "AV3.DPR", "DPR", 10, "2", "2", "3", "2",
         "file: AV3.DPR\nClaim rejected\\\\Resubmit with ID\n", "file: AV3.DPR\nClaim accepted\n", 0},
        {"CareVu RSP through Rejectionstmp", "CAREVU", "CV1.RSP", "RSP", 10, "2", "2", "3", "2", CareVuBlock12,
         CareVuBlock13, 0},
        {"997 segment error rejects the claim holding it", "AVAILITY", "ACKE.997", "997", 10, "2", "2", "2", "3", {}, {},
         0},
        {"997 set rejected: ready to send, the erroneous claim rejected", "ZIRMED", "ACKR.997", "997", 10, "2", "2", "1",
         "3", {}, {}, 0},
        {"TA1 interchange rejected: every claim ready to send", "ZIRMED", "INTR.TA1", "TA1", 5, "2", "2", "1", "1", {}, {},
         0},
        {"a claim paid since keeps its status", "ZIRMED", "ACKR.997", "997", 10, "6", "2", "6", "3", {}, {}, 1},
        {"a claim sent again since is not rejected by the old IBR", "AVAILITY", "AV1.IBR", "IBR", 10, "1", "2", "1", "2",
         "file: AV1.IBR\r\nSubscriber ID is missing\r\nSubscriber name is missing\r\n\n", "file: AV1.IBR\r\n\n", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder and database for every case, so no status, comment or processed flag
        // carries over.
        Folder folder;
        folder.claim(12, QStringLiteral("CHART001"), QLatin1String(c.before12));
        folder.claim(13, QStringLiteral("CHART002"), QLatin1String(c.before13));
        const EdiFilesStore::Row row = folder.addFile(QLatin1String(c.file), QLatin1String(c.ext), c.type);
        ReportProcessing processing = folder.processing(QLatin1String(c.clearinghouse));

        const ReportProcessing::Outcome first = processing.processUnprocessed(row);
        EXPECT_TRUE(first.handled);
        EXPECT_EQ(folder.status(12), QLatin1String(c.after12));
        EXPECT_EQ(folder.status(13), QLatin1String(c.after13));
        EXPECT_EQ(folder.comment(12), c.comment12 + OldComment);
        EXPECT_EQ(folder.comment(13), c.comment13 + OldComment);
        EXPECT_EQ(first.posted.skipped, c.skipped);
        // The user is told at the end only when a claim was skipped; otherwise there is no closing
        // message.
        EXPECT_EQ(ReportProcessing::closingMessages(first.posted).size(), c.skipped > 0 ? 1 : 0);
        EXPECT_TRUE(folder.processed(row.fileName));

        // Processing the same report again changes nothing.
        const ReportProcessing::Outcome again = processing.processUnprocessed(row);
        // The same row goes in again, still with its unprocessed state, so the repeat is a real
        // second run. The comments below would show the text twice if it were added again.
        EXPECT_EQ(again.posted.statusesChanged, 0);
        EXPECT_EQ(again.posted.commentsChanged, 0);
        EXPECT_EQ(folder.status(12), QLatin1String(c.after12));
        EXPECT_EQ(folder.status(13), QLatin1String(c.after13));
        EXPECT_EQ(folder.comment(12), c.comment12 + OldComment);
        EXPECT_EQ(folder.comment(13), c.comment13 + OldComment);
    }
}

// An acknowledgment with the unreadable number 1X must change neither claim, not even one that
// could be worked out before the bad value. The single message quotes the value.
TEST(RejectionPosting, ABadValuePartWayPostsNothing)
{
    Folder folder;
    folder.claim(12, QStringLiteral("CHART001"), QStringLiteral("2"));
    folder.claim(13, QStringLiteral("CHART002"), QStringLiteral("2"));
    const EdiFilesStore::Row row = folder.addFile(QStringLiteral("ACKBAD.997"), QStringLiteral("997"), 10);

    const ReportProcessing::Outcome outcome = folder.processing(QStringLiteral("ZIRMED")).processAcknowledgment(row);
    EXPECT_EQ(folder.status(12), "2");
    EXPECT_EQ(folder.status(13), "2");
    ASSERT_EQ(outcome.messages.size(), 1);
    EXPECT_TRUE(outcome.messages[0].contains(QLatin1String("\"1X\""))) << outcome.messages[0].toStdString();
    // The report counts as processed although nothing was posted, so it does not stay among the
    // unprocessed ones.
    EXPECT_TRUE(folder.processed(row.fileName));
}

// Both claims have to be written in one transaction: the failure on claim 13 must also undo the
// status and comment already written to claim 12.
TEST(RejectionPosting, ADatabaseFailurePartWayLeavesEveryClaimAsItWas)
{
    Folder folder;
    folder.claim(12, QStringLiteral("CHART001"), QStringLiteral("2"));
    folder.claim(13, QStringLiteral("CHART002"), QStringLiteral("2"));
    // Claim 13 cannot be written, after claim 12 has been.
    folder.practice.db.execute(QStringLiteral("CREATE TRIGGER \"locked13\" BEFORE UPDATE ON \"MWCLA\" "
                                              "WHEN NEW.\"Claim Number\" = 13 BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    // This report leaves the status of claim 13 at 2 but adds to its comment, and that update is
    // what sets off the trigger.
    const EdiFilesStore::Row row = folder.addFile(QStringLiteral("AV1.IBR"), QStringLiteral("IBR"), 10);

    const ReportProcessing::Outcome outcome = folder.processing(QStringLiteral("AVAILITY")).processAvaility(row);
    EXPECT_EQ(folder.status(12), "2");
    EXPECT_EQ(folder.comment(12), OldComment);
    ASSERT_FALSE(outcome.messages.isEmpty());
    EXPECT_TRUE(outcome.messages[0].startsWith(QLatin1String("The rejections of AV1.IBR could not be posted")));
}

// Two ways a report cannot be used: its file is not in the folder, or its row has the wrong kind.
// Both give one message and leave the claim alone.
TEST(RejectionPosting, MissingFilesAreToldAndPostNothing)
{
    Folder folder;
    folder.claim(12, QStringLiteral("CHART001"), QStringLiteral("2"));
    // This row is never stored and has no file behind it; processAvaility works from the row it is
    // handed.
    EdiFilesStore::Row ibr;
    ibr.fileName = QStringLiteral("GONE.IBR");
    ibr.ext = QStringLiteral("IBR");
    ReportProcessing processing = folder.processing(QStringLiteral("AVAILITY"));
    EXPECT_EQ(processing.processAvaility(ibr).messages, QStringList{"Could not find " + folder.reportsFolder + "GONE.IBR"});

    // A CareVu report that is not registered as an RSP report of Type 10 is told so and posts nothing.
    const EdiFilesStore::Row rsp = folder.addFile(QStringLiteral("CV1.RSP"), QStringLiteral("TXT"), 5);
    // Only the name is passed, so the extension and Type that are refused here come from the
    // index, where the file stands as TXT of Type 5. It is still marked processed.
    const ReportProcessing::Outcome outcome = folder.processing(QStringLiteral("CAREVU")).processCareVu(rsp.fileName);
    EXPECT_EQ(outcome.messages, QStringList{"CV1.RSP is not an rsp file."});
    EXPECT_EQ(folder.status(12), "2");
    EXPECT_TRUE(folder.processed(rsp.fileName));
}
