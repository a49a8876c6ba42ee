/*
 * Feeds claim files and the answers to them into the tracker, then compares its stored claims,
 * reports and messages with expected rows, each printed as one string. Most inputs are tables of
 * cases, and each case gets a new TrackerFixture with its own clearinghouse code, because that
 * code helps decide whether a file is followed. A feed ends as Recorded, Failed or Ignored, and
 * the tests check the rows as well as that outcome. The last test reaches the tracker through
 * ReportsIndex instead of feeding it directly.
 */
#include "TrackerFixture.h"

#include "reports/index/EdiFilesStore.h"
#include "reports/index/ReportsIndex.h"

#include <gtest/gtest.h>

using tracker::ClaimTracker;

namespace {

// An interchange header has fixed-width fields, so the names are padded to 15 characters and the
// whole is 106 long; a changed name must keep its padding. The last two characters set the
// component separator and the segment terminator.
const QByteArray Isa = "ISA*00*          *00*          *ZZ*AVAILITY       *ZZ*SUBMIT01       "
                       "*240315*0800*U*00401*000000777*0*P*:~";

// Builds an interchange acknowledgment with the given code, such as R for rejected. It names
// 000000901, the control number of CLAIMS.837, and not its own 000000777; the tracker finds the
// claims to update by the former.
QByteArray ta1(const char *code)
{
    return Isa + "\nTA1*000000901*240315*0800*" + code + "*000~\nIEA*0*000000777~\n";
}

// One such line stands before and one after the claim block; the text between them is what the
// tracker stores as the message.
const QString Rule58 = QString(58, QLatin1Char('-'));

// One rejected claim, traced into rows: the File ID F12345 takes the place of the file control
// number in the key DOE00001 1001 F12345, Submitted gives the 837 date 2024-03-14, Response Date
// the report date 2024-03-17, and CVICN the batch id CV0001. The line ends are kept in the stored
// message.
QByteArray careVuReport()
{
    return (QStringLiteral("CareVu Initial Response Report\r\n"
                           "Response Date: 03-17-2024\r\n"
                           "Submitter ID: SUB1      File ID: F12345   Batch ID: B1\r\n")
            + Rule58 + QStringLiteral("\r\n"
                                      "Patient: DOE, JANE     PCN: DOE00001-1001   Status:Rejected/Invalid ID\r\n"
                                      "First DOS: 03-01-2024  CHARGES: 125.00  MedRecNo: 1001\r\n"
                                      "Claim ICN: 123  CVICN: CV0001  Submitted:03-14-2024\r\n"
                                      "R MSG-101 Subscriber ID invalid\r\n")
            + Rule58 + QStringLiteral("\r\nEND OF REPORT\r\n"))
        .toLatin1();
}

struct File {
    const char *name;
    QByteArray text;   // empty: the fixture of that name
};

// The three lists are the full expected contents in order, so an extra row fails a case just as a
// lacking one does.
struct Case {
    const char *what;
    const char *clearinghouse;
    std::vector<File> files;
    QStringList claims, reports, messages;
};

}  // namespace

// The road of one claim file: the 837, the interchange acknowledgment, the 997, the initial report,
// and the report and the 997 fed again (a re-download): each row is there once, and the 997 fed again
// does not settle the claim the report rejected.
TEST(ClaimTracker, FeedsTheRoadOfOneClaimFileOnce)
{
    TrackerFixture f;
    for (const char *name : {"CLAIMS.837", "CLAIMS.TA1", "ACK1.997", "REPORT1.IBR", "REPORT1.IBR", "ACK1.997"})
        EXPECT_EQ(f.feedFixture(QString::fromLatin1(name)).kind, ClaimTracker::Outcome::Recorded) << name;

    // 1001 passed the 997 (rej=0) but the report rejected it, so it stays at done=0 even after the
    // second 997. 1002 sits in batch 0002, which the 997 rejected. 1003 is not in the 837, so its
    // 837 fields and payer sequence are empty.
    EXPECT_EQ(f.claims(), (QStringList{
        "DOE00001 1001 000000901 done=0 837=CLAIMS.837 0001 2024-03-14 997=ACK1.997 2024-03-15 rej=0 hide=0 seq=1",
        "ROE00001 1002 000000901 done=0 837=CLAIMS.837 0002 2024-03-14 997=ACK1.997 2024-03-15 rej=1 hide=0 seq=2",
        "POE00001 1003 000000901 done=1 837=  - 997=ACK1.997 2024-03-15 rej=0 hide=0 seq=-",
    }));
    EXPECT_EQ(f.reportRows(), (QStringList{
        "DOE00001 1001 000000901 2024-03-16 REPORT1.IBR seq=2 AV123456 rej=1",
        "POE00001 1003 000000901 2024-03-16 REPORT1.IBR seq=2 AV123456 rej=0",
    }));
    EXPECT_EQ(f.messageRows(), (QStringList{
        "DOE00001 1001 REPORT1.IBR #0 PAYER||:562|Subscriber ID invalid|2300|NM1|09|AV123456 2024-03-16",
    }));
}

// An 837 alone leaves its claims at done=1, as the case of the 837 sent again shows; a rejection
// is what brings them to done=0. In TA1FIRST.997, AK2 names batch 0002 and AK5 rejects it, so only
// 1002 is reopened, and the date is 2024-03-16 from the GS, not 2024-03-15 from the TA1.
TEST(ClaimTracker, ReadsEachKindOfFile)
{
    // In the EBR case the record with claim number 0 gives no row but is still counted, so the
    // messages of the next claim are #1. Code and text are the fourth and fifth fields of 3e and
    // 3c, but the eleventh and twelfth of 3a. In the DPR case the message takes M1 from its own
    // record as batch id, while the report row keeps AV88 from the header.
    const Case cases[] = {
        {"a TA1 that rejects a tracked file rejects every claim of it", "AVAILITY",
         {{"CLAIMS.837", {}}, {"R.TA1", ta1("R")}},
         {"DOE00001 1001 000000901 done=0 837=CLAIMS.837 0001 2024-03-14 997=R.TA1 2024-03-15 rej=1 hide=0 seq=1",
          "ROE00001 1002 000000901 done=0 837=CLAIMS.837 0002 2024-03-14 997=R.TA1 2024-03-15 rej=1 hide=0 seq=2"},
         {}, {}},
        {"a 997 with a TA1 before its GS: each acknowledgment dated by its own segment", "AVAILITY",
         {{"CLAIMS.837", {}},
          {"TA1FIRST.997", Isa + "TA1*000000901*240315*0800*A*000~GS*FA*AVAILITY*SUBMIT01*20240316*0805*9*X*004010~"
                                 "ST*997*0001~AK1*HC*000000901~AK2*837*0002~AK5*R*5~AK9*R*1*1*0~SE*6*0001~GE*1*9~IEA*1*1~"}},
         {"DOE00001 1001 000000901 done=1 837=CLAIMS.837 0001 2024-03-14 997=TA1FIRST.997 2024-03-16 rej=0 hide=0 seq=1",
          "ROE00001 1002 000000901 done=0 837=CLAIMS.837 0002 2024-03-14 997=TA1FIRST.997 2024-03-16 rej=1 hide=0 seq=2"},
         {}, {}},
        {"an 837 sent again updates its rows and inserts nothing", "ZIRMED",
         {{"CLAIMS.837", {}}, {"claims.837", {}}},
         {"DOE00001 1001 000000901 done=1 837=CLAIMS.837 0001 2024-03-14 997= - rej=0 hide=0 seq=1",
          "ROE00001 1002 000000901 done=1 837=CLAIMS.837 0002 2024-03-14 997= - rej=0 hide=0 seq=2"},
         {}, {}},
        {"EBR messages: loop without _LOOP, the record type where the type is empty, the 3a fields", "AVAILITY",
         {{"B.EBR", "1|2024-03-18|10:00|X|AV77|000000901|\n3|NONUMBER|03/01/2024|x|NON00001-0|10|DR||\n3|DOE, JANE|03/01/2024|x|DOE00001-1001|125|DR|1001|PCN|AV1|\n"
                    "3e|PAYER||E1|Bad member|2300_loop|CLM|05|\n3c|CLAIM||I7|Forwarded|2010BA|NM1|03|\n"
                    "3a|ADJ|x|x|x|x|x|x|x|x|A9|Adjusted|\n"}},
         {"DOE00001 1001 000000901 done=0 837=  - 997= - rej=0 hide=0 seq=-"},
         {"DOE00001 1001 000000901 2024-03-18 B.EBR seq=3 AV77 rej=1"},
         {"DOE00001 1001 B.EBR #1 PAYER|3e|E1|Bad member|2300|CLM|05|AV77 2024-03-18",
          "DOE00001 1001 B.EBR #1 CLAIM|3c|I7|Forwarded|2010BA|NM1|03|AV77 2024-03-18",
          "DOE00001 1001 B.EBR #1 ADJ|3a|A9|Adjusted||||AV77 2024-03-18"}},
        {"DPR: a short record is an error message that rejects, a double backslash breaks the text, the claim "
         "number from the patient control number", "AVAILITY",
         {{"S.DPR", "DPR|20240319|AV88|000000901|\n"
                    "CST|M1|DOE00001-1001|PAYER|x|DOE, JANE|20240301|12.5|20240315|Claim rejected\\\\Resubmit|x|\n"
                    "CST|M2|ROE00001-1002|PAYER|x|ROE, RICHARD|20240302|100|20240315|Accepted|x|ACC|x|x|DR|DR||\n"}},
         {"DOE00001 1001 000000901 done=0 837=  - 997= - rej=0 hide=0 seq=-",
          "ROE00001 1002 000000901 done=1 837=  - 997= - rej=0 hide=0 seq=-"},
         {"DOE00001 1001 000000901 2024-03-19 S.DPR seq=4 AV88 rej=1",
          "ROE00001 1002 000000901 2024-03-19 S.DPR seq=4 AV88 rej=0"},
         {"DOE00001 1001 S.DPR #0 PAYER|ERR||Claim rejected\nResubmit||||M1 2024-03-19",
          "ROE00001 1002 S.DPR #1 PAYER|ACC||Accepted||||M2 2024-03-19"}},
        {"CareVu: a rejected claim is reopened, its block is its message", "CAREVU",
         {{"carevu.rsp", careVuReport()}, {"carevu.rsp", careVuReport()}},
         {"DOE00001 1001 F12345 done=0 837=  2024-03-14 997= - rej=0 hide=0 seq=-"},
         {"DOE00001 1001 F12345 2024-03-17 carevu.rsp seq=2 CV0001 rej=1"},
         {"DOE00001 1001 carevu.rsp #0 Initial|||Patient: DOE, JANE     PCN: DOE00001-1001   Status:Rejected/Invalid ID\r\n"
          "First DOS: 03-01-2024  CHARGES: 125.00  MedRecNo: 1001\r\nClaim ICN: 123  CVICN: CV0001  Submitted:03-14-2024\r\n"
          "R MSG-101 Subscriber ID invalid\r\n||||CV0001 2024-03-17"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TrackerFixture f(QString::fromLatin1(c.clearinghouse));
        for (const File &file : c.files) {
            const QString name = QString::fromLatin1(file.name);
            // Fixtures have upper-case names, so "claims.837" feeds CLAIMS.837 a second time under
            // the same name.
            const auto outcome = file.text.isEmpty() ? f.feedFixture(name.toUpper()) : f.feedText(name, file.text);
            EXPECT_EQ(outcome.kind, ClaimTracker::Outcome::Recorded) << file.name << outcome.message.toStdString();
        }
        EXPECT_EQ(f.claims(), c.claims);
        EXPECT_EQ(f.reportRows(), c.reports);
        EXPECT_EQ(f.messageRows(), c.messages);
    }
}

// A file that cannot be read is reported and leaves nothing behind, not even the rows of the records
// before the bad one; files the tracker does not follow are passed over.
TEST(ClaimTracker, AFileThatCannotBeReadRecordsNothing)
{
    struct Bad {
        const char *name;
        const char *clearinghouse;
        QByteArray text;
        const char *message;
    };
    // The bar that ends a record adds no field: "3|ROE|03/02|x|" counts as 4. In SHORT.IBR the
    // record of DOE before it is complete, so an empty claim list shows that a file is recorded
    // whole or not at all.
    const Bad bad[] = {
        {"SHORT.IBR", "AVAILITY",
         "1|2024-03-16|09:10|X|AV1|000000901|\n3|DOE|03/01/2024|x|DOE00001-1001|125|DR|1001|\n3|ROE|03/02|x|\n",
         "record \"3\" on line 3 has only 4 fields"},
        {"NOFCN.EBR", "AVAILITY", "1|2024-03-16|09:10|X|AV1|\n", "record \"1\" on line 1 has only 5 fields"},
        {"BADDATE.IBR", "AVAILITY", "1|16/03/2024|09:10|X|AV1|000000901|\n", "date \"16/03/2024\" is not a valid date"},
        {"WORD.RSP", "CAREVU", "x\nPatient: A  PCN: DOE00001\nFirst DOS: 03-01-2024 MedRecNo: ten\n",
         "claim number \"ten\" is not a number"},
        {"BADGS.837", "AVAILITY", Isa + "GS*HC*A*B*2024XX14*1200*1*X*004010X098A1~ST*837*0001~SE*2*0001~GE*1*1~IEA*1*1~",
         "date \"2024XX14\" is not a valid date"},
    };
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.name);
        TrackerFixture f(QString::fromLatin1(b.clearinghouse));
        const ClaimTracker::Outcome outcome = f.feedText(QString::fromLatin1(b.name), b.text);
        EXPECT_EQ(outcome.kind, ClaimTracker::Outcome::Failed);
        EXPECT_TRUE(outcome.message.startsWith(QStringLiteral("The file ") + f.reports.file(QString::fromLatin1(b.name))
                                               + QStringLiteral(" could not be added to the claim tracker: ")))
            << outcome.message.toStdString();
        EXPECT_TRUE(outcome.message.contains(QString::fromLatin1(b.message))) << outcome.message.toStdString();
        EXPECT_TRUE(f.claims().isEmpty());
        EXPECT_TRUE(f.reportRows().isEmpty());
    }

    TrackerFixture f(QStringLiteral("ZIRMED"));
    // Calls feedFile directly, since feedText would first write the file that has to be absent.
    EXPECT_EQ(ClaimTracker(f.db, f.clearinghouse).feedFile(f.reports.file(QStringLiteral("MISSING.837"))).kind,
              ClaimTracker::Outcome::Ignored);
    // A CareVu report elsewhere, and a plain text file.
    EXPECT_EQ(f.feedText(QStringLiteral("R.RSP"), careVuReport()).kind, ClaimTracker::Outcome::Ignored);
    EXPECT_EQ(f.feedText(QStringLiteral("NOTE.TXT"), "hello").kind, ClaimTracker::Outcome::Ignored);
    EXPECT_TRUE(f.claims().isEmpty());
}

// The reports index hands each file it registers to the tracker on its own connection: the tracker's
// rows and the index's rows land in the same reports folder, and a report the tracker cannot read is
// still registered, with the tracker's message told.
TEST(ClaimTracker, TheReportsIndexHandsItsFilesToTheTracker)
{
    TrackerFixture f;
    testsupport::TempDir work;
    QStringList told;
    ReportsIndexHandoffs handoffs;
    handoffs.trackFile = tracker::trackFileHandoff(f.db, f.clearinghouse, [&](const QString &m) { told << m; });
    ReportsIndex index(f.db, f.reports.path(), f.clearinghouse, handoffs);
    index.SetupDB();
    for (const char *name : {"CLAIMS.837", "REPORT1.IBR"})
        testsupport::writeFile(work.file(QString::fromLatin1(name)),
                               testsupport::readFile(testsupport::fixturePath(QStringLiteral("reports/tracker/") + QString::fromLatin1(name))));
    testsupport::writeFile(work.file(QStringLiteral("BROKEN.IBR")), "1|2024-03-16|\n");

    // The broken report leaves the result of ImportNew empty; its failure is told through the
    // handoff's callback.
    EXPECT_TRUE(index.ImportNew(work.path()).isEmpty());
    // Two claims come from the 837 and 1003 from the report, which answers 1001 and 1003 and so
    // gives two report rows.
    EXPECT_EQ(f.claims().size(), 3);
    EXPECT_EQ(f.reportRows().size(), 2);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.front().contains(QStringLiteral("BROKEN.IBR could not be added to the claim tracker"))) << told.front().toStdString();
    EdiFilesStore rows(f.db);
    for (const char *name : {"CLAIMS.837", "REPORT1.IBR", "BROKEN.IBR"})
        EXPECT_TRUE(rows.find(QString::fromLatin1(name))) << name;
}
