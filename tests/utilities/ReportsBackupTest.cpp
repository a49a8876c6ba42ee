// The reports backup: what the archive holds, what a restore brings back, and that a restore that
// cannot complete leaves the reports folder as it was.

#include "utilities/ReportsBackup.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <gtest/gtest.h>
#include <zip.h>

namespace {

using testsupport::readFile;
using testsupport::writeFile;

// Every file (with its bytes) and folder (with "/") below `folder`, by relative path.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> result;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(folder).relativeFilePath(path);
        if (QFileInfo(path).isDir())
            result.insert(relative + QLatin1Char('/'), {});
        else
            result.insert(relative, readFile(path));
    }
    return result;
}

QStringList entriesOf(const QString &archivePath)
{
    QStringList names;
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &code);
    if (!archive)
        return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
        names << QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), 0));
    zip_discard(archive);
    names.sort();
    return names;
}

// An archive holding one item of the given name and text.
void writeArchive(const QString &path, const QString &entry, const QByteArray &text)
{
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(archive, nullptr);
    zip_source_t *source = zip_source_buffer(archive, text.constData(), zip_uint64_t(text.size()), 0);
    ASSERT_GE(zip_file_add(archive, entry.toUtf8().constData(), source, 0), 0);
    ASSERT_EQ(zip_close(archive), 0);
}

class ReportsBackupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeFile(reports + "ediFiles.db", "index rows");
        writeFile(reports + "835/ERA0001.835", "ISA*00*~");
        writeFile(reports + ".hidden", "kept too");
        QDir().mkpath(reports + "270");
        writeFile(keyRing + "pubring.kbx", "public keys");
    }

    testsupport::TempDir dir;
    const QString root = dir.path() + "data/";
    const QString reports = root + "Tessaline/AVAILITY_12345/";
    const QString keyRing = root + "CorvessaEMC/";
    const QString archive = dir.path() + "out/AVAILITY_12345.zip";
};

}  // namespace

TEST(ReportsBackupName, IsTheReceiversArchiveWhateverTheCase)
{
    EXPECT_EQ(ReportsBackup::archiveName("AVAILITY", "12345"), "AVAILITY_12345.zip");
    const struct {
        const char *path;
        bool accepted;
    } cases[] = {
        {"/media/usb/AVAILITY_12345.zip", true},
        {"/media/usb/availity_12345.ZIP", true},
        {"AVAILITY_12345.zip", true},
        {"/media/usb/AVAILITY_123456.zip", false},
        {"/media/usb/AVAILITY_12345.zip.asc", false},
        {"/media/usb/CAREVU_12345.zip", false},
        {"/media/AVAILITY_12345.zip/other.zip", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReportsBackup::isArchiveFor(c.path, "AVAILITY", "12345"), c.accepted) << c.path;
}

TEST_F(ReportsBackupTest, RestoreBringsBackTheReportsFolderButNotTheKeyRing)
{
    QDir().mkpath(dir.path() + "out");
    const auto before = snapshot(reports);
    const ReportsBackup::Result made = ReportsBackup().backup(archive, reports, root);
    ASSERT_TRUE(made.ok) << made.error.toStdString();
    EXPECT_EQ(made.items, 4);

    const QString stored = ReportsBackup::storedName(reports);
    EXPECT_FALSE(stored.startsWith('/'));
    QStringList expected{stored + "/.hidden", stored + "/270/", stored + "/835/", stored + "/835/ERA0001.835",
                         stored + "/ediFiles.db", ReportsBackup::storedName(keyRing) + "/pubring.kbx"};
    expected.sort();
    EXPECT_EQ(entriesOf(archive), expected);

    writeFile(reports + "ediFiles.db", "changed since");
    QFile::remove(reports + "835/ERA0001.835");
    writeFile(reports + "new/REPORT.TXT", "arrived later");
    writeFile(keyRing + "pubring.kbx", "newer keys");

    QStringList items;
    const ReportsBackup::Result back = ReportsBackup({[&](const QString &item) { items << item; }, {}})
                                           .restore(archive, reports);
    ASSERT_TRUE(back.ok) << back.error.toStdString();
    EXPECT_EQ(back.items, 3);
    EXPECT_TRUE(items.contains("ERA0001.835"));
    EXPECT_EQ(snapshot(reports), before);
    EXPECT_EQ(readFile(keyRing + "pubring.kbx"), "newer keys");
    EXPECT_EQ(QDir(root + "Tessaline").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"AVAILITY_12345"});
}

TEST_F(ReportsBackupTest, BackupReplacesAnExistingArchive)
{
    writeFile(archive, "an older file of that name");
    ASSERT_TRUE(ReportsBackup().backup(archive, reports, root).ok);
    EXPECT_EQ(entriesOf(archive).size(), 6);
}

TEST_F(ReportsBackupTest, NothingToBackUpLeavesAnOldArchiveAlone)
{
    testsupport::TempDir empty;
    writeFile(archive, "an older archive");
    const ReportsBackup::Result result = ReportsBackup().backup(archive, empty.path() + "reports/", empty.path());
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_EQ(readFile(archive), "an older archive");
}

TEST_F(ReportsBackupTest, ARestoreThatCannotCompleteChangesNothing)
{
    const QString stored = ReportsBackup::storedName(reports);
    const struct {
        const char *name;
        std::function<void()> make;
    } cases[] = {
        {"damaged archive", [&] { writeFile(archive, "PK\x03\x04 this is not a zip archive"); }},
        {"item climbing out of the folder", [&] { writeArchive(archive, stored + "/../../escape.txt", "x"); }},
        {"item with an empty folder name", [&] { writeArchive(archive, stored + "//x.txt", "x"); }},
        {"archive of another folder", [&] { writeArchive(archive, "home/other/Tessaline/AVAILITY_12345/a.txt", "x"); }},
        {"key ring only", [&] { writeArchive(archive, ReportsBackup::storedName(keyRing) + "/pubring.kbx", "x"); }},
    };
    const auto before = snapshot(reports);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(archive);
        c.make();
        const ReportsBackup::Result result = ReportsBackup().restore(archive, reports);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_EQ(snapshot(reports), before);
        EXPECT_FALSE(QFileInfo::exists(root + "escape.txt"));
        EXPECT_EQ(QDir(root + "Tessaline").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{"AVAILITY_12345"});
    }
}
