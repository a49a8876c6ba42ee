#include "reports/converters/Era835Splitter.h"
#include "reports/converters/Era835XmlFiles.h"
#include "reports/converters/Era835XmlText.h"

#include "platform/db/Connection.h"
#include "reports/index/EdiFileKinds.h"
#include "reports/index/EdiFilesStore.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace reports;
using testsupport::TempDir;

namespace {

QByteArray remittance()
{
    return testsupport::readFile(testsupport::fixturePath(QStringLiteral("reports/835xml/remit.835")));
}

// An 835 of one interchange whose transaction sets lie in groups of the given sizes, on one line.
QByteArray remittanceOfGroups(std::initializer_list<int> groups, int interchanges = 1)
{
    QByteArray text;
    int set = 0;
    for (int i = 1; i <= interchanges; ++i) {
        text += "ISA*00*          *00*          *ZZ*PAYER          *ZZ*SUBMITTER      *240105*1200*^*00501*00000000"
                + QByteArray::number(i) + "*0*P*:~";
        int group = 0;
        for (const int sets : groups) {
            ++group;
            text += "GS*HP*PAYER*SUB*20240105*1200*" + QByteArray::number(group) + "*X*005010X221A1~";
            for (int n = 0; n < sets; ++n) {
                const QByteArray control = QByteArray::number(++set).rightJustified(4, '0');
                text += "ST*835*" + control + "~BPR*I*1*C*CHK~TRN*1*C" + control + "*1~SE*4*" + control + "~";
            }
            text += "GE*" + QByteArray::number(sets) + "*" + QByteArray::number(group) + "~";
        }
        text += "IEA*" + QByteArray::number(int(groups.size())) + "*00000000" + QByteArray::number(i) + "~";
    }
    return text;
}

struct XmlFolder {
    TempDir reports, work, incoming;
    platform::db::Connection db;
    Era835XmlFiles files{db, reports.path(), {}};

    XmlFolder()
    {
        db.openFolder(reports.path());
        EdiFilesStore(db).ensureTable();
    }

    QString arrive(const QString &name, const QByteArray &content)
    {
        testsupport::writeFile(incoming.file(name), content);
        QFile file(incoming.file(name));
        file.open(QIODevice::ReadWrite);
        file.setFileTime(QDateTime(QDate(2023, 9, 9), QTime(9, 0)), QFileDevice::FileModificationTime);
        return incoming.file(name);
    }
};

}  // namespace

// The document is written into the reports folder under the 835's name and registered as a Type 9 row
// with the remittance's payer, check, amount and payment date; writing it again replaces both.
TEST(Era835XmlFiles, Convert835toXmlSavesAndRegistersTheDocument)
{
    XmlFolder f;
    const QString path = f.arrive("remit.835", remittance());
    const Era835XmlFiles::Written written = f.files.Convert835toXML(path);
    ASSERT_TRUE(written.ok) << written.message.toStdString();
    EXPECT_EQ(written.xmlPath, f.reports.file("REMIT.XML"));
    const Era835XmlDocument expected =
        Era835XmlWriter::Write(ReportLinesFromText(remittance().toStdString()), "remit.835", {});
    EXPECT_EQ(testsupport::readFile(written.xmlPath).toStdString(), expected.xml);

    const auto row = EdiFilesStore(f.db).find("REMIT.XML");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->ext, "XML");
    EXPECT_EQ(row->type, reportsindex::TypeRemittanceXml);
    EXPECT_EQ(row->date, QDate(2024, 1, 8));
    EXPECT_EQ(row->payerName, "ACME HEALTH & LIFE");
    EXPECT_EQ(row->check, "CHK12345");
    EXPECT_EQ(row->amount, "150.00");
    EXPECT_FALSE(row->printed || row->processed || row->applied);
    EXPECT_TRUE(QFile::exists(path));   // the 835 itself stays where it is

    // Without a payment date the row takes the 835's date.
    QByteArray undated = remittance();
    undated.replace("*654321*20240108~", "*654321*2024~");
    EXPECT_TRUE(f.files.Convert835toXML(f.arrive("remit.835", undated)).ok);
    EXPECT_EQ(EdiFilesStore(f.db).find("REMIT.XML")->date, QDate(2023, 9, 9));
}

TEST(Era835XmlFiles, Convert835toXmlRefusesWhatIsNoRemittance)
{
    XmlFolder f;
    const Era835XmlFiles::Written written = f.files.Convert835toXML(f.arrive("NOTE.835", "not an interchange"));
    EXPECT_FALSE(written.ok);
    EXPECT_FALSE(written.message.isEmpty());
    EXPECT_FALSE(QFile::exists(f.reports.file("NOTE.XML")));
    EXPECT_FALSE(EdiFilesStore(f.db).find("NOTE.XML"));
    EXPECT_FALSE(f.files.Convert835toXML(f.incoming.file("MISSING.835")).ok);

    // An 835 that lies in the reports folder under its document's name is never written over.
    testsupport::writeFile(f.reports.file("SAME.XML"), remittance());
    EXPECT_FALSE(f.files.Convert835toXML(f.reports.file("SAME.XML")).ok);
    EXPECT_EQ(f.files.Convert835toXML2(f.reports.file("SAME.XML"), true, f.work.path()).messages.size(), 1);
    EXPECT_EQ(testsupport::readFile(f.reports.file("SAME.XML")), remittance());
}

// Each transaction set becomes an interchange of its own with the envelope of its group; repeated
// group envelopes are reported.
TEST(Era835XmlFiles, SplitterCutsOneInterchangePerTransactionSet)
{
    const Era835Split split = Split835ByTransaction(
        "ISA*00*x*:~\nGS*HP*1~\nST*835*0001~\nBPR*I~\nSE*3*0001~\nST*835*0002~\nSE*2*0002~\nGE*2*1~\n"
        "GS*HP*2~\nST*835*0003~\nSE*2*0003~\nGE*1*2~\nIEA*2*1~\n");
    EXPECT_EQ(split.interchanges, 1);
    EXPECT_EQ(split.messages, QStringList({"Multiple GS segments detected in 835 file.",
                                           "Multiple GE segments detected in 835 file."}));
    ASSERT_EQ(split.transactions.size(), 3u);
    EXPECT_EQ(split.transactions[0], "ISA*00*x*:~\nGS*HP*1~\nST*835*0001~\nBPR*I~\nSE*3*0001~\nGE*2*1~\nIEA*2*1~\n");
    EXPECT_EQ(split.transactions[1], "ISA*00*x*:~\nGS*HP*1~\nST*835*0002~\nSE*2*0002~\nGE*2*1~\nIEA*2*1~\n");
    EXPECT_EQ(split.transactions[2], "ISA*00*x*:~\nGS*HP*2~\nST*835*0003~\nSE*2*0003~\nGE*1*2~\nIEA*2*1~\n");
}

// An 835 with several transaction sets is written one set a file into the working folder's "other/",
// each of them an interchange the 835 reader takes; its old document and row go first.
TEST(Era835XmlFiles, Convert835toXml2SplitsAFile)
{
    XmlFolder f;
    const QString path = f.arrive("MULTI.835", remittanceOfGroups({2, 1}));
    testsupport::writeFile(f.reports.file("MULTI.XML"), "<old/>");
    EdiFilesStore::Row old;
    old.fileName = "MULTI.XML";
    old.ext = "XML";
    old.type = reportsindex::TypeRemittanceXml;
    EdiFilesStore(f.db).replace(old);

    // A document that is there already is kept unless asked to redo it.
    EXPECT_TRUE(f.files.Convert835toXML2(path, false, f.work.path()).files.isEmpty());
    EXPECT_TRUE(QFile::exists(f.reports.file("MULTI.XML")));

    const Era835XmlFiles::Split split = f.files.Convert835toXML2(path, true, f.work.path());
    EXPECT_EQ(split.files, QStringList({f.work.file("other/MULTI0001.835"), f.work.file("other/MULTI0002.835"),
                                        f.work.file("other/MULTI0003.835")}));
    EXPECT_EQ(split.messages.size(), 2);   // two groups, two group trailers
    EXPECT_FALSE(QFile::exists(f.reports.file("MULTI.XML")));
    EXPECT_FALSE(EdiFilesStore(f.db).find("MULTI.XML"));
    EXPECT_EQ(QFileInfo(path).lastModified().date(), QDate(2023, 9, 9));   // rewritten, date kept

    for (const QString &piece : split.files) {
        const QByteArray text = testsupport::readFile(piece);
        EXPECT_EQ(text.count("\nST*835*"), 1) << piece.toStdString();
        EXPECT_TRUE(text.startsWith("ISA*") && text.endsWith("IEA*2*000000001~\n")) << piece.toStdString();
        const Era835XmlDocument document = Era835XmlWriter::Write(ReportLinesFromText(text.toStdString()), "piece", {});
        EXPECT_EQ(QByteArray::fromStdString(document.xml).count("<stse>"), 1);
    }
}

// A file without exactly one interchange is not split: it is moved into the reports folder's "other/".
TEST(Era835XmlFiles, Convert835toXml2SetsAsideWhatItCannotSplit)
{
    struct Case {
        const char *name;
        QByteArray content;
        const char *message;
    };
    for (const Case &c : {Case{"TWICE.835", remittanceOfGroups({1}, 2),
                               "The 835 file, %1  has multiple ISA segments. This file can not be processed."},
                          Case{"NONE.835", "no segments at all", "The 835 file, %1 did not have any ISA segments."}}) {
        SCOPED_TRACE(c.name);
        XmlFolder f;
        const QString path = f.arrive(c.name, c.content);
        const Era835XmlFiles::Split split = f.files.Convert835toXML2(path, false, f.work.path());
        EXPECT_TRUE(split.files.isEmpty());
        EXPECT_TRUE(split.messages.contains(QString::fromLatin1(c.message).arg(path)))
            << split.messages.join('\n').toStdString();
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_EQ(testsupport::readFile(f.reports.file(QStringLiteral("other/") + c.name)).isEmpty(), c.content.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(f.work.file("other")));
    }
}

// The text of a saved document is that of Convert835XMLtoTXT; a missing document has none.
TEST(Era835XmlFiles, TextOfASavedDocument)
{
    XmlFolder f;
    const Era835XmlFiles::Written written = f.files.Convert835toXML(f.arrive("REMIT.835", remittance()));
    ASSERT_TRUE(written.ok);
    const auto text = Era835XmlTextOfFile(written.xmlPath);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, Convert835XMLtoTXT(QString::fromUtf8(testsupport::readFile(written.xmlPath))));
    EXPECT_NE(std::find(text->begin(), text->end(), "CHK12345\t20240108\t150"), text->end());
    EXPECT_EQ(Era835TextPath(written.xmlPath), f.reports.file("REMIT.TXT"));
    EXPECT_FALSE(Era835XmlTextOfFile(f.reports.file("GONE.XML")));
}
