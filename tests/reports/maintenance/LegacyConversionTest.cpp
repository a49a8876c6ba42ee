#include "reports/maintenance/LegacyReportsConversion.h"
#include "reports/maintenance/ReportsMaintenance.h"

#include "ReportsFolderFixture.h"
#include "platform/db/Query.h"
#include "reports/index/EdiFileKinds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using platform::db::Query;
using reportsindex::TypeAcknowledgment;
using reportsindex::TypeRemittanceXml;
using reportsindex::TypeReport;
using reportsindex::TypeTransaction;

namespace {

// The 835 list as the conversion sees it: it records what it is handed and moves the file into its folder.
struct RemittanceList {
    QStringList added;
    QList<RemittanceListHooks::LegacyStatus> statuses;
    int rowsMatched = 1;

    RemittanceListHooks hooks()
    {
        RemittanceListHooks h;
        h.addRemittance = [this](const ReportsIndexHandoffs::Remittance &r, QString *) {
            added.append(QFileInfo(r.path).fileName());
            QDir().mkpath(r.remittanceFolder);
            return QFile::rename(r.path, r.remittanceFolder + QFileInfo(r.path).fileName());
        };
        h.updateStatus = [this](const RemittanceListHooks::LegacyStatus &s) {
            statuses.append(s);
            return rowsMatched;
        };
        return h;
    }
};

}  // namespace

// "Last 30 Days" hands only the 835 rows of the last 30 days to the 835 list; each leaves the index.
// The XML remittances' flags go over to the list, and a document whose rows the list found is removed.
TEST(LegacyConversion, Legacy835sGoToThe835List)
{
    ReportsFolderFixture f;
    ReportsMaintenance maintenance(f.db, f.folder(), f.clock);
    f.addReport("NEW.835", "835", TypeTransaction, f.Today.addDays(-30), Interchange("835"));
    f.addReport("OLD.835", "835", TypeTransaction, f.Today.addDays(-31), Interchange("835"));
    f.addReport("NEW.XML", "XML", TypeRemittanceXml, f.Today.addDays(-5),
                "<ANSI835><ISA><ISA13>000000007</ISA13></ISA><ST><ST02>0001</ST02></ST>"
                "<BPR><BPR02>12.50</BPR02><BPR16>20240105</BPR16></BPR></ANSI835>");
    EdiFilesStore::Row flags = *f.row("NEW.XML");
    flags.printed = flags.applied = true;
    EdiFilesStore(f.db).replace(flags);

    RemittanceList list;
    RecordingProgress progress;
    MaintenanceOutcome out = maintenance.ConvertLegacy835s(30, list.hooks(), &progress);
    EXPECT_EQ(progress.steps, QStringList({"Adding file NEW.835", "Updating status for file NEW.XML"}));
    EXPECT_TRUE(progress.ended);
    EXPECT_TRUE(out.messages.isEmpty()) << out.messages.join('\n').toStdString();
    EXPECT_EQ(out.changed, 2);
    EXPECT_EQ(list.added, QStringList{"NEW.835"});
    EXPECT_FALSE(f.row("NEW.835") || f.hasFile("NEW.835"));
    EXPECT_TRUE(QFileInfo::exists(f.folder() + "835/NEW.835"));
    EXPECT_TRUE(f.row("OLD.835") && f.hasFile("OLD.835"));

    ASSERT_EQ(list.statuses.size(), 1);
    const auto &s = list.statuses.first();
    EXPECT_TRUE(s.printed && s.applied && s.archived && !s.recorded);
    EXPECT_EQ(s.interchangeControl, "000000007");
    EXPECT_EQ(s.transactionSetControl, "0001");
    EXPECT_EQ(s.paymentDate, QDate(2024, 1, 5));
    EXPECT_EQ(s.paymentAmount, platform::Money::fromCents(1250));
    EXPECT_FALSE(f.row("NEW.XML") || f.hasFile("NEW.XML"));

    // "All 835s" takes the older row too; an XML document the list has no rows for stays.
    f.addReport("LOST.XML", "XML", TypeRemittanceXml, f.Today, "<BPR16>notadate</BPR16>");
    list.rowsMatched = 0;
    out = maintenance.ConvertLegacy835s(0, list.hooks());
    EXPECT_EQ(out.changed, 1);
    EXPECT_FALSE(f.row("OLD.835"));
    EXPECT_EQ(list.statuses.last().paymentDate, f.Today);
    EXPECT_EQ(list.statuses.last().paymentAmount, platform::Money());
    EXPECT_TRUE(f.row("LOST.XML") && f.hasFile("LOST.XML"));
}

// When the 835 list does not take a file and already holds a different file of that name, the
// report stays where it is with its row.
TEST(LegacyConversion, Legacy835NeverDropsAFileTheListDoesNotHold)
{
    ReportsFolderFixture f;
    ReportsMaintenance maintenance(f.db, f.folder(), f.clock);
    f.addReport("SAME.835", "835", TypeTransaction, f.Today, Interchange("835"));
    f.writeFile("SAME.835", "another remittance", f.Today, f.folder() + "835/");
    RemittanceListHooks refusing;
    refusing.addRemittance = [](const ReportsIndexHandoffs::Remittance &, QString *error) {
        *error = QStringLiteral("refused");
        return false;
    };
    const MaintenanceOutcome out = maintenance.ConvertLegacy835s(0, refusing);
    EXPECT_EQ(out.changed, 0);
    EXPECT_EQ(out.messages.size(), 2);
    EXPECT_EQ(f.content("SAME.835"), Interchange("835"));
    EXPECT_TRUE(f.row("SAME.835"));
}

namespace {

// The practice data folder with the legacy reports table of earlier versions.
struct LegacyFolder {
    testsupport::TempDir data;
    platform::db::Connection db;

    LegacyFolder()
    {
        db.openFolder(data.path());
        db.execute(QStringLiteral("CREATE TABLE \"CVEMCFILES\" (\"Date\" DATE, \"Printed\" BOOLEAN, \"Processed\" BOOLEAN, "
                                  "\"FileName\" VARCHAR(200), \"Type\" VARCHAR(10), \"Content\" TEXT, "
                                  "\"SubmitterID\" VARCHAR(20))"));
    }

    void add(const QString &name, const QString &type, const QByteArray &content, const QString &submitter = "SUB1",
             bool printed = true)
    {
        Query(db, QStringLiteral("INSERT INTO \"CVEMCFILES\" VALUES (:d, :p, :r, :f, :t, :c, :s)"))
            .bind(":d", QDate(2010, 3, 4))
            .bind(":p", printed)
            .bind(":r", false)
            .bind(":f", name)
            .bind(":t", type)
            .bind(":c", QString::fromLatin1(content))
            .bind(":s", submitter)
            .exec();
    }

    QStringList names()
    {
        Query q(db, QStringLiteral("SELECT \"FileName\" FROM \"CVEMCFILES\" ORDER BY \"FileName\""));
        q.exec();
        QStringList out;
        while (q.next())
            out.append(q.text("FileName"));
        return out;
    }
};

}  // namespace

// Each legacy report becomes a file and a row; X12 reports are stored one segment a line and named by
// their transaction; a name the reports already hold is never written over: the same content counts as
// converted, a different one stays in the legacy table and is listed; the conversion goes on past it.
TEST(LegacyConversion, ConvertLegacyDbWithANameClash)
{
    ReportsFolderFixture f;
    LegacyFolder legacy;
    legacy.add("claims.txt", "837", Interchange("837"));
    legacy.add("R1.RSP", "RSP", "report one\n");
    legacy.add("CLASH.RSP", "RSP", "legacy text\n");
    legacy.add("SAME.RSP", "RSP", "same text\n");
    legacy.add("../ESCAPE.RSP", "RSP", "outside\n");
    legacy.add("WORK.ARG", "ARG", "working entry");
    legacy.add("OTHER.RSP", "RSP", "another submitter's", "SUB2");
    f.addReport("CLASH.RSP", "RSP", TypeReport, f.Today, "current text\n");
    f.writeFile("SAME.RSP", "same text\n");

    LegacyReportsConversion conversion(f.db, f.folder(), "SUB1");
    MaintenanceOutcome out = conversion.ConvertDB(legacy.data.path());
    EXPECT_EQ(out.changed, 2);
    ASSERT_EQ(out.messages.size(), 2) << out.messages.join('\n').toStdString();
    EXPECT_TRUE(out.messages[0].contains("../ESCAPE.RSP") || out.messages[1].contains("../ESCAPE.RSP"));
    EXPECT_TRUE(out.messages.join('\n').contains("CLASH.RSP"));

    const auto claims = f.row("CLAIMS.837");
    ASSERT_TRUE(claims);
    EXPECT_EQ(claims->ext, "837");
    EXPECT_EQ(claims->type, TypeTransaction);
    EXPECT_EQ(claims->date, QDate(2010, 3, 4));
    EXPECT_TRUE(claims->printed);
    EXPECT_FALSE(claims->processed);
    EXPECT_EQ(f.content("CLAIMS.837").count('\n'), 8);
    EXPECT_EQ(QFileInfo(f.path("CLAIMS.837")).lastModified().date(), QDate(2010, 3, 4));

    EXPECT_EQ(f.row("R1.RSP")->type, TypeReport);
    EXPECT_EQ(f.content("R1.RSP"), "report one\n");
    EXPECT_EQ(f.content("CLASH.RSP"), "current text\n");
    EXPECT_FALSE(QFileInfo::exists(f.folder() + "../ESCAPE.RSP"));
    EXPECT_EQ(legacy.names(), QStringList({"../ESCAPE.RSP", "CLASH.RSP", "OTHER.RSP"}));

    // A second run finds only what it could not convert, and changes nothing.
    out = conversion.ConvertDB(legacy.data.path());
    EXPECT_EQ(out.changed, 0);
    EXPECT_EQ(out.messages.size(), 2);
    EXPECT_EQ(legacy.names(), QStringList({"../ESCAPE.RSP", "CLASH.RSP", "OTHER.RSP"}));
}

// A data folder without the legacy table is left as it is: nothing converted, nothing created.
TEST(LegacyConversion, ConvertLegacyDbWithoutALegacyTable)
{
    ReportsFolderFixture f;
    testsupport::TempDir data;
    LegacyReportsConversion conversion(f.db, f.folder(), "SUB1");
    const MaintenanceOutcome out = conversion.ConvertDB(data.path());
    EXPECT_EQ(out.changed, 0);
    EXPECT_TRUE(out.messages.isEmpty());
    EXPECT_TRUE(QDir(data.path()).isEmpty());
}
