#include "reports/maintenance/ReportsMaintenance.h"

#include "ReportsFolderFixture.h"
#include "platform/db/Query.h"
#include "reports/index/EdiFileKinds.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using reportsindex::TypeAcknowledgment;
using reportsindex::TypeRemittanceXml;
using reportsindex::TypeReport;
using reportsindex::TypeTransaction;

namespace {

struct Maintenance : ReportsFolderFixture {
    ReportsMaintenance maintenance{db, folder(), clock};
    QDate daysAgo(int days) const { return Today.addDays(-days); }
};

}  // namespace

// Each purge removes its own kind of row dated 180 days ago or earlier, file and row together, and
// keeps everything else.
TEST(ReportsMaintenance, PurgesRemoveOldRowsWithTheirFiles)
{
    Maintenance f;
    f.addReport("OLD.837", "837", TypeTransaction, f.daysAgo(180));
    f.addReport("OLDER.837", "837", TypeTransaction, f.daysAgo(400));
    f.addReport("RECENT.837", "837", TypeTransaction, f.daysAgo(179));
    f.addRow("GONE.837", "837", TypeTransaction, f.daysAgo(200));   // its file is already gone
    f.addReport("OLDKEPT.997", "997", TypeAcknowledgment, f.daysAgo(181));
    f.addReport("ARRIVED.997", "997", TypeReport, f.daysAgo(300));  // registered on arrival: stays
    f.addReport("OLD.RSP", "RSP", TypeReport, f.daysAgo(300));

    const MaintenanceOutcome claims = f.maintenance.PurgeClaimFiles();
    EXPECT_EQ(claims.changed, 3);
    EXPECT_TRUE(claims.messages.isEmpty()) << claims.messages.join('\n').toStdString();
    for (const char *gone : {"OLD.837", "OLDER.837", "GONE.837"}) {
        EXPECT_FALSE(f.row(gone)) << gone;
        EXPECT_FALSE(f.hasFile(gone)) << gone;
    }
    EXPECT_TRUE(f.row("RECENT.837") && f.hasFile("RECENT.837"));
    EXPECT_TRUE(f.row("OLDKEPT.997"));

    EXPECT_EQ(f.maintenance.PurgeAcknowledgments().changed, 1);
    EXPECT_FALSE(f.row("OLDKEPT.997") || f.hasFile("OLDKEPT.997"));
    EXPECT_TRUE(f.row("ARRIVED.997") && f.hasFile("ARRIVED.997"));
    EXPECT_TRUE(f.row("OLD.RSP") && f.hasFile("OLD.RSP"));
}

// A row naming a file outside the reports folder is never followed: the purge leaves it and says so.
TEST(ReportsMaintenance, PurgeNeverFollowsARowOutOfTheFolder)
{
    Maintenance f;
    testsupport::TempDir outside;
    testsupport::writeFile(outside.file("VICTIM.837"), "keep");
    const QString escaping = QStringLiteral("../") + QDir(outside.path()).dirName() + QStringLiteral("/VICTIM.837");
    f.addRow(escaping, "837", TypeTransaction, f.daysAgo(365));

    const MaintenanceOutcome out = f.maintenance.PurgeClaimFiles();
    EXPECT_EQ(out.changed, 0);
    ASSERT_EQ(out.messages.size(), 1);
    EXPECT_TRUE(QFile::exists(outside.file("VICTIM.837")));
    EXPECT_TRUE(f.row(escaping));
}

// Rows whose file is missing go; rows with their file stay.
TEST(ReportsMaintenance, FixBrokenLinksDropsRowsWithoutFiles)
{
    Maintenance f;
    f.addReport("HERE.RSP", "RSP", TypeReport, f.Today);
    f.addRow("MISSING.RSP", "RSP", TypeReport);
    f.addRow("../ELSEWHERE.RSP", "RSP", TypeReport);

    EXPECT_EQ(f.maintenance.FixBrokenLinks().changed, 2);
    EXPECT_TRUE(f.row("HERE.RSP"));
    EXPECT_EQ(f.rowCount(), 1);
}

// X.835.2-style names take their kind from between the dots; an 835 is rewritten one segment a line
// with its date kept; other names are left alone.
TEST(ReportsMaintenance, FixFileExtensionsTakesTheKindFromTheName)
{
    Maintenance f;
    const QDate sent = f.daysAgo(3);
    f.addReport("R.835.1", "", TypeReport, sent, Interchange("835"));
    f.addReport("R.TXT.1", "", TypeReport, sent, "text");
    f.addReport("R.1", "", TypeReport, sent, "text");
    f.addReport("S.RSP", "RSP", TypeReport, sent, "text");

    const MaintenanceOutcome out = f.maintenance.FixFileExtensions();
    EXPECT_EQ(out.changed, 2);
    EXPECT_TRUE(out.messages.isEmpty());

    EXPECT_EQ(f.row("R.835.1")->ext, "835");
    EXPECT_EQ(f.row("R.835.1")->type, TypeTransaction);
    const QByteArray normalised = f.content("R.835.1");
    EXPECT_TRUE(normalised.startsWith("ISA*"));
    EXPECT_EQ(normalised.count('\n'), 8) << normalised.toStdString();
    EXPECT_TRUE(normalised.contains("~\nGS*"));
    EXPECT_EQ(QFileInfo(f.path("R.835.1")).lastModified().date(), sent);

    EXPECT_EQ(f.row("R.TXT.1")->ext, "TXT");
    EXPECT_EQ(f.row("R.TXT.1")->type, TypeReport);
    EXPECT_EQ(f.row("R.1")->ext, "");
    EXPECT_EQ(f.content("R.TXT.1"), "text");
}

// Files without a row are registered again, printed, processed and applied, with the Type their kind
// gives; the tables' files, subfolders and files that have a row are left alone.
TEST(ReportsMaintenance, RecoverLostFilesRegistersReportsOfTheReportsFolder)
{
    Maintenance f;
    const QDate made = f.daysAgo(12);
    f.writeFile("A.997", "a", made);
    f.writeFile("B.837", "b", made);
    f.writeFile("C.RSP", "c", made);
    f.writeFile("d.ebr", "d", made);   // registered under its upper-case name
    f.writeFile("EDIFILES.ADT", "table");
    f.writeFile("OLD.BAK", "backup");
    f.writeFile("X.IDENTCACHE.TXT", "cache");
    f.writeFile("HASROW.RSP", "e");
    f.addRow("HASROW.RSP", "RSP", TypeReport);
    f.writeFile("INSIDE.835", "remittance", made, f.folder() + "835/");

    const MaintenanceOutcome out = f.maintenance.RecoverLostFiles();
    EXPECT_EQ(out.changed, 4) << out.messages.join('\n').toStdString();

    struct Expected {
        const char *name;
        const char *ext;
        int type;
    };
    for (const Expected &e : {Expected{"A.997", "997", TypeAcknowledgment}, Expected{"B.837", "837", TypeTransaction},
                              Expected{"C.RSP", "RSP", TypeReport}, Expected{"D.EBR", "EBR", TypeReport}}) {
        SCOPED_TRACE(e.name);
        const auto row = f.row(e.name);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->ext, e.ext);
        EXPECT_EQ(row->type, e.type);
        EXPECT_EQ(row->date, made);
        EXPECT_TRUE(row->printed && row->processed && row->applied);
        EXPECT_TRUE(f.hasFile(e.name));
    }
    EXPECT_FALSE(f.hasFile("d.ebr"));
    EXPECT_FALSE(f.row("HASROW.RSP")->printed);
    EXPECT_EQ(f.rowCount(), 5);   // nothing for the tables, the backup, the cache or the 835 subfolder

    EXPECT_EQ(f.maintenance.RecoverLostFiles().changed, 0);
}

// Two files whose names differ only in case: the one already upper case keeps its name, the other is
// not registered (it would take that name) and is listed.
TEST(ReportsMaintenance, RecoverLostFilesNeverRenamesOverAFile)
{
    Maintenance f;
    f.writeFile("R.RSP", "upper");
    f.writeFile("r.rsp", "lower");
    const MaintenanceOutcome out = f.maintenance.RecoverLostFiles();
    EXPECT_EQ(out.changed, 1);
    EXPECT_EQ(out.messages.size(), 1);
    EXPECT_EQ(f.content("R.RSP"), "upper");
    EXPECT_EQ(f.content("r.rsp"), "lower");
}

// XML acknowledgments go with their files; 997 rows kept as Type 5 become Type 10; XML remittances stay.
TEST(ReportsMaintenance, DeleteXml997)
{
    Maintenance f;
    f.addReport("ACK1.XML", "XML", TypeAcknowledgment, f.Today);
    f.addReport("REMIT.XML", "XML", TypeRemittanceXml, f.Today);
    f.addReport("OLD.997", "997", TypeTransaction, f.Today);

    EXPECT_EQ(f.maintenance.DeleteXml997().changed, 2);
    EXPECT_FALSE(f.row("ACK1.XML") || f.hasFile("ACK1.XML"));
    EXPECT_TRUE(f.row("REMIT.XML") && f.hasFile("REMIT.XML"));
    EXPECT_EQ(f.row("OLD.997")->type, TypeReport);
}

// Pack and Index keeps every row, rebuilds the 835 list's indexes when the list exists, and ends its
// progress in three steps.
TEST(ReportsMaintenance, PackAndIndex)
{
    Maintenance f;
    f.addReport("A.RSP", "RSP", TypeReport, f.Today);
    f.addReport("B.RSP", "RSP", TypeReport, f.Today);
    f.maintenance.PurgeClaimFiles();
    {
        platform::db::Connection list;
        QDir().mkpath(f.folder() + "835/");
        list.openFolder(f.folder() + "835/");
        list.execute(QStringLiteral("CREATE TABLE \"EOBS\" (\"FileName\" VARCHAR(200))"));
        list.execute(QStringLiteral("CREATE INDEX \"EOBS_IDXFILENAME\" ON \"EOBS\" (\"FileName\")"));
    }
    RecordingProgress progress;
    f.maintenance.FileMaintenance(&progress);
    EXPECT_EQ(progress.begun, 3);
    EXPECT_EQ(progress.steps, QStringList({"Indexing Claim Responses...", "Packing...", "Indexing EOBs..."}));
    EXPECT_TRUE(progress.ended);
    EXPECT_EQ(f.rowCount(), 2);

    // Without an 835 list nothing is created in its folder.
    Maintenance bare;
    bare.maintenance.FileMaintenance(nullptr);
    EXPECT_FALSE(QFileInfo::exists(bare.folder() + "835/"));
}
