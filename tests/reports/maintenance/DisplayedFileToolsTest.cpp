/*
 * Checks the string and file helpers behind a displayed report: numbering X12 segments, telling
 * X12 reports from others, and copying a PGP report to a work folder. The first two tests work on
 * strings alone; the last uses separate source and work folders so each side can be checked.
 */
#include "reports/maintenance/DisplayedFileTools.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace reportsmaintenance;

// The ST of the second transaction set is 2-1; the SE carries its position within its set; the
// envelope is not marked.
TEST(DisplayedFileTools, AddSegmentPositionsCountsPerTransactionSet)
{
    const QStringList lines = {"ISA*00*x~", "GS*FA*A~", "ST*997*0001~", "AK1*HC*1~", "SE*3*0001~",
                               "ST*997*0002~", "SE*2*0002~", "GE*2*1~", "IEA*1*1~"};
    EXPECT_EQ(AddSegmentPositions(lines),
              QStringList({"ISA*00*x~", "GS*FA*A~", "ST*997*0001~  1-1", "AK1*HC*1~  1-2", "SE*3*0001~  1-3",
                           "ST*997*0002~  2-1", "SE*2*0002~  2-2", "GE*2*1~", "IEA*1*1~"}));
    // This list opens with plain text and comes back unchanged, although its second line begins
    // like an ST segment.
    const QStringList report = {"Patient: X", "ST*997"};
    EXPECT_EQ(AddSegmentPositions(report), report);
}

TEST(DisplayedFileTools, WhichReportsAreX12)
{
    struct Case {
        const char *ext;
        const char *firstLine;
        bool strip;
    };
    // The extension outweighs the text: 997 qualifies with an empty first line, RSP does not even
    // with ISA. With no extension the first line decides.
    for (const Case &c : {Case{"997", "", true}, Case{"TA1", "x", true}, Case{"RSP", "ISA*00", false},
                          Case{"", "ISA*00", true}, Case{"", "Report", false}, Case{"97", "", false}}) {
        EXPECT_EQ(qualifiesForStripCRLF(c.ext, c.firstLine), c.strip) << c.ext << " " << c.firstLine;
    }
    EXPECT_TRUE(isX12Kind("271"));
    EXPECT_FALSE(isX12Kind(""));
}

TEST(DisplayedFileTools, CopyForDecryption)
{
    testsupport::TempDir reports, work;
    testsupport::writeFile(reports.file("R.PGP"), "-----BEGIN PGP MESSAGE-----\nabc\n");
    // The displayed text is what is judged: the file on disk is a PGP message, yet plain text is
    // refused.
    EXPECT_EQ(CopyForDecryption("plain text", reports.path(), "R.PGP", work.path() + "sub/"),
              "This file does not appear to be a PGP Encrypted File");
    EXPECT_EQ(CopyForDecryption("-----BEGIN PGP MESSAGE-----", reports.path(), "R.PGP", work.path() + "sub/"),
              "Reopen the Post Transmit Window to view the decrypted file.");
    EXPECT_EQ(testsupport::readFile(work.file("sub/R.PGP")), "-----BEGIN PGP MESSAGE-----\nabc\n");
    // The report is copied, not moved.
    EXPECT_TRUE(QFile::exists(reports.file("R.PGP")));
}
