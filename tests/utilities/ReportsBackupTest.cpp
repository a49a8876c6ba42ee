// The reports backup: what the archive holds, what a restore brings back, and that a restore that
// cannot complete leaves the reports folder as it was.

#include "utilities/ReportsBackup.h"
#include "utilities/RestoreRoom.h"

#include "platform/FolderSwap.h"
#include "platform/PrivateFiles.h"

#include "tests/support/SmallDisk.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <gtest/gtest.h>
#include <zip.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::modeOf;
using testsupport::SmallDisk;
using testsupport::readFile;
using testsupport::snapshot;
using testsupport::writeFile;

// The items an archive of the fixture's folders holds, sorted as entriesOf gives them: paths relative
// to the folders saved, so that the archive restores on another machine.
QStringList fixtureEntries()
{
    QStringList entries{"Reports/", "Reports/.hidden", "Reports/270/", "Reports/835/", "Reports/835/ERA0001.835",
                        "Reports/ediFiles.db", "CorvessaEMC/", "CorvessaEMC/pubring.kbx"};
    entries.sort();
    return entries;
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

// An archive item as another program (or an earlier build) wrote it: a name, a text and, when not 0,
// the mode a Unix archiver stores with it.
struct StoredItem {
    QString name;
    QByteArray text;
    unsigned mode = 0;
};

void writeArchive(const QString &path, const QList<StoredItem> &items)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(archive, nullptr);
    for (const StoredItem &item : items) {
        zip_int64_t index = -1;
        if (item.name.endsWith('/')) {
            index = zip_dir_add(archive, item.name.toUtf8().constData(), 0);
        } else {
            zip_source_t *source = zip_source_buffer(archive, item.text.constData(), zip_uint64_t(item.text.size()), 0);
            index = zip_file_add(archive, item.name.toUtf8().constData(), source, 0);
            // A few bytes are stored as they are: compressing them would make them larger.
            if (index >= 0 && item.text.size() < 16)
                zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
        }
        ASSERT_GE(index, 0);
        if (item.mode != 0) {
            ASSERT_EQ(zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, item.mode << 16), 0);
        }
    }
    ASSERT_EQ(zip_close(archive), 0);
}

void writeArchive(const QString &path, const QString &entry, const QByteArray &text)
{
    writeArchive(path, {{entry, text}});
}

// The mode stored with each item of an archive, by name.
QMap<QString, unsigned> storedModes(const QString &archivePath)
{
    QMap<QString, unsigned> modes;
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &code);
    if (!archive)
        return modes;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(archive, zip_uint64_t(i), 0, &system, &attributes);
        modes.insert(QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), 0)), system == ZIP_OPSYS_UNIX ? attributes >> 16 : 0);
    }
    zip_discard(archive);
    return modes;
}

// No file of this process may grow past `bytes` for the life of the object: the kernel refuses the
// rest of a write, as a full disk does.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        signal_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, saved_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, signal_);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit saved_{};
    void (*signal_)(int) = SIG_DFL;
};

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

    const QStringList expected = fixtureEntries();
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
              (QStringList{"AVAILITY_12345", "AVAILITY_12345.lock"}));

    // Another workstation keeps its reports elsewhere.
    const QString elsewhere = dir.path() + "other workstation/Medisoft/AVAILITY_12345/";
    ASSERT_TRUE(ReportsBackup().restore(archive, elsewhere).ok);
    EXPECT_EQ(snapshot(elsewhere), before);
}

TEST_F(ReportsBackupTest, TheArchiveIsReadableByItsOwnerOnlyAndKeepsEveryMode)
{
    const testsupport::CreationMask usualMask(022);
    writeFile(keyRing + "private-keys-v1.d/ABCD.key", "secret key");
    QFile::setPermissions(keyRing + "private-keys-v1.d/ABCD.key", QFile::ReadOwner | QFile::WriteOwner);
    ::chmod(QFile::encodeName(keyRing + "private-keys-v1.d").constData(), 0700);
    ::chmod(QFile::encodeName(reports + "835").constData(), 0750);
    ::chmod(QFile::encodeName(reports + "270").constData(), 0700);
    ::chmod(QFile::encodeName(reports + "ediFiles.db").constData(), 0640);
    QDir().mkpath(dir.path() + "out");
    ASSERT_TRUE(ReportsBackup().backup(archive, reports, root).ok);

    EXPECT_EQ(modeOf(archive) & 07777, 0600u);
    EXPECT_EQ(QDir(dir.path() + "out").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"AVAILITY_12345.zip"});
    const QMap<QString, unsigned> modes = storedModes(archive);
    EXPECT_EQ(modes.value("CorvessaEMC/private-keys-v1.d/"), unsigned(S_IFDIR | 0700));
    EXPECT_EQ(modes.value("CorvessaEMC/private-keys-v1.d/ABCD.key"), unsigned(S_IFREG | 0600));
    EXPECT_EQ(modes.value("Reports/835/"), unsigned(S_IFDIR | 0750));
    EXPECT_EQ(modes.value("Reports/ediFiles.db"), unsigned(S_IFREG | 0640));

    const QString restored = dir.path() + "restored/AVAILITY_12345/";
    ASSERT_TRUE(ReportsBackup().restore(archive, restored).ok);
    EXPECT_EQ(modeOf(restored + "835") & 07777, 0750u);
    EXPECT_EQ(modeOf(restored + "270") & 07777, 0700u);
    EXPECT_EQ(modeOf(restored + "ediFiles.db") & 07777, 0640u);
}

// An earlier build stored every item by its absolute path, and its folders open to everyone.
TEST_F(ReportsBackupTest, AnArchiveOfAnEarlierBuildStillRestores)
{
    const testsupport::CreationMask usualMask(022);
    const QString stored = ReportsBackup::earlierStoredName(reports);
    writeArchive(archive, {{stored + "/835/", {}, S_IFDIR | 0777},
                           {stored + "/835/ERA0009.835", "ISA*09~", S_IFREG | 0644},
                           {stored + "/ediFiles.db", "older rows", S_IFREG | 0644},
                           {ReportsBackup::earlierStoredName(keyRing) + "/pubring.kbx", "older keys", S_IFREG | 0644}});
    const ReportsBackup::Result back = ReportsBackup().restore(archive, reports);
    ASSERT_TRUE(back.ok) << back.error.toStdString();
    EXPECT_EQ(back.items, 2);
    EXPECT_EQ(snapshot(reports), (QMap<QString, QByteArray>{{"835/", {}}, {"835/ERA0009.835", "ISA*09~"}, {"ediFiles.db", "older rows"}}));
    // As the mask allows, and never open to other users, whatever the mask of the process: the
    // library's restore runs under its caller's.
    EXPECT_EQ(modeOf(reports + "835") & 07777, 0750u);
    EXPECT_EQ(modeOf(reports + "ediFiles.db") & 07777, 0640u);
    EXPECT_EQ(testsupport::openToOthers(reports), QStringList{});
    EXPECT_EQ(platform::creationMask(), 022u);
    EXPECT_EQ(readFile(keyRing + "pubring.kbx"), "public keys");
}

TEST_F(ReportsBackupTest, BackupReplacesAnExistingArchive)
{
    writeFile(archive, "an older file of that name");
    ASSERT_TRUE(ReportsBackup().backup(archive, reports, root).ok);
    EXPECT_EQ(entriesOf(archive).size(), 8);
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
    const QString stored = ReportsBackup::earlierStoredName(reports);
    const struct {
        const char *name;
        std::function<void()> make;
    } cases[] = {
        {"damaged archive", [&] { writeFile(archive, "PK\x03\x04 this is not a zip archive"); }},
        {"item climbing out of the folder", [&] { writeArchive(archive, "Reports/../../escape.txt", "x"); }},
        {"item of an earlier build climbing out", [&] { writeArchive(archive, stored + "/../../escape.txt", "x"); }},
        {"item with an empty folder name", [&] { writeArchive(archive, "Reports//x.txt", "x"); }},
        {"archive of another folder", [&] { writeArchive(archive, "home/other/Tessaline/AVAILITY_12345/a.txt", "x"); }},
        {"key ring only", [&] { writeArchive(archive, "CorvessaEMC/pubring.kbx", "x"); }},
        {"folders only", [&] { writeArchive(archive, {{"Reports/", {}}, {"Reports/EMPTY/", {}}, {"CorvessaEMC/pubring.kbx", "x"}}); }},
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
                  (QStringList{"AVAILITY_12345", "AVAILITY_12345.lock"}));
    }
}

// A link inside the reports folder may point anywhere: the backup never follows it out of the folder.
TEST_F(ReportsBackupTest, ABackupSkipsLinksWithANoteAndNeverFollowsThemOut)
{
    writeFile(dir.path() + "outside/secret.txt", "another user's file");
    ASSERT_EQ(::symlink(QFile::encodeName(dir.path() + "outside/secret.txt").constData(),
                        QFile::encodeName(reports + "835/linked.835").constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(dir.path() + "outside").constData(),
                        QFile::encodeName(reports + "linked folder").constData()), 0);
    QDir().mkpath(dir.path() + "out");
    const ReportsBackup::Result made = ReportsBackup().backup(archive, reports, root);
    ASSERT_TRUE(made.ok) << made.error.toStdString();
    EXPECT_EQ(made.items, 4);
    const QStringList expected = fixtureEntries();
    EXPECT_EQ(entriesOf(archive), expected);
    ASSERT_EQ(made.notes.size(), 2) << made.notes.join('\n').toStdString();
    EXPECT_TRUE(made.notes[0].startsWith(reports + "835/linked.835 was not backed up: it is a link")) << made.notes[0].toStdString();
    EXPECT_TRUE(made.notes[1].startsWith(reports + "linked folder was not backed up: it is a link")) << made.notes[1].toStdString();
}

// However the folders are given (relative to the working folder, with "." or ".." parts), the items are
// named by their paths inside them.
TEST_F(ReportsBackupTest, ItemsAreNamedInsideTheFolderHoweverItIsGiven)
{
    const QStringList expected = fixtureEntries();
    const QString working = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    QDir().mkpath(dir.path() + "out");
    for (const auto &[folder, rootPath] : {std::pair{"data/Tessaline/AVAILITY_12345", "data"},
                                           std::pair{"./data/Tessaline/../Tessaline/AVAILITY_12345/", "data/"}}) {
        SCOPED_TRACE(folder);
        ASSERT_TRUE(ReportsBackup().backup(archive, folder, rootPath).ok);
        EXPECT_EQ(entriesOf(archive), expected);
    }
    QDir::setCurrent(working);
}

// An archive of a few megabytes can declare gigabytes: a restore writes only what reports can be.
TEST_F(ReportsBackupTest, ARestoreRefusesAnArchiveThatWouldFillTheDisk)
{
    const QByteArray zeros(4 * 1024 * 1024, '\0');
    const QByteArray text = QByteArray("ISA*00*          *00*~ST*277*0001~").repeated(3000);
    const struct {
        const char *name;
        std::function<void()> make;
        const char *because;
    } cases[] = {
        {"item expanding far beyond reports",
         [&] { writeArchive(archive, {{"Reports/ediFiles.db", "rows"}, {"Reports/835/BOMB.835", zeros}}); },
         "The archive's item 835/BOMB.835 would expand from "},
        {"item growing past its declared size",
         [&] {
             writeArchive(archive, "Reports/REPORT.TXT", text);
             // The archive declares 1,000 bytes for the item, in its local and its central header.
             QByteArray bytes = readFile(archive);
             const qsizetype local = bytes.indexOf("PK\x03\x04");
             const qsizetype central = bytes.indexOf("PK\x01\x02");
             ASSERT_TRUE(local >= 0 && central > local);
             const char declared[4] = {char(0xE8), char(0x03), 0, 0};
             bytes.replace(local + 22, 4, declared, 4);
             bytes.replace(central + 24, 4, declared, 4);
             writeFile(archive, bytes);
         },
         "REPORT.TXT cannot be restored: it grows past the size the archive declares for it. Nothing was restored."},
    };
    const auto before = snapshot(reports);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(archive);
        c.make();
        const ReportsBackup::Result result = ReportsBackup().restore(archive, reports);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.error.startsWith(QLatin1String(c.because))) << result.error.toStdString();
        EXPECT_TRUE(result.error.endsWith(QLatin1String("Nothing was restored."))) << result.error.toStdString();
        EXPECT_TRUE(snapshot(reports) == before) << "the reports folder changed";   // not megabytes of zeros
        EXPECT_EQ(QDir(root + "Tessaline").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  (QStringList{"AVAILITY_12345", "AVAILITY_12345.lock"}));
    }
}

TEST(RestoreRoom, ItemsMustFitAsTheDiskStoresThemAndExpandNoMoreThanReports)
{
    constexpr quint64 MB = 1024 * 1024;
    const restoreroom::Disk disk100{100 * MB, 4096, std::nullopt};
    const restoreroom::Item oneByte{"r", 1, 3};
    const struct {
        const char *name;
        std::vector<restoreroom::Item> files;
        quint64 folders;
        restoreroom::Disk disk;
        const char *refusal;   // the start of the message; empty: accepted
    } cases[] = {
        {"fits with the margin", {{"a", 30 * MB, 3 * MB}, {"b", 6 * MB - 8192, 1 * MB}}, 1, disk100, ""},
        {"leaves less than the margin", {{"a", 30 * MB, 3 * MB}, {"b", 6 * MB, 1 * MB}}, 1, disk100,
         "The archive's reports take 37 MB on the disk, and the disk of /r has 100 MB free, of which 64 MB must stay free."},
        {"more than the disk holds", {{"a", 200 * MB, 2 * MB}}, 0, disk100, "The archive's reports take 201 MB"},
        {"sizes that overflow when added", {{"a", ~0ULL, ~0ULL}, {"b", ~0ULL, ~0ULL}}, 0, {~0ULL, 4096, {}}, "The archive's reports take"},
        // 40,000 one-byte reports declare 40 kB but take a block each.
        {"small files take a block each", std::vector<restoreroom::Item>(40000, oneByte), 2, disk100,
         "The archive's reports take 157 MB on the disk"},
        {"small files on a disk of small blocks", std::vector<restoreroom::Item>(40000, oneByte), 2, {100 * MB, 512, {}}, ""},
        {"each folder takes a block", {{"a", 4096, 4096}}, 10000, {100 * MB, 4096, {}}, "The archive's reports take 40 MB"},
        {"more files than the disk has entries", std::vector<restoreroom::Item>(2000, oneByte), 0, {100 * MB, 512, 2500},
         "The archive holds 2001 files and folders, and the disk of /r has room for 2500 more, of which 1000 must stay free."},
        {"entries to spare", std::vector<restoreroom::Item>(2000, oneByte), 0, {100 * MB, 512, 3001}, ""},
        {"200 times its size", {{"a", 200 * MB, 1 * MB}}, 0, {1000 * MB, 4096, {}}, ""},
        {"more than 200 times its size", {{"a", 200 * MB + 1, 1 * MB}}, 0, {1000 * MB, 4096, {}},
         "The archive's item a would expand from 1048576 to 209715201 bytes"},
        {"nothing compressed", {{"a", 2 * MB, 0}}, 0, {1000 * MB, 4096, {}}, "The archive's item a would expand"},
        {"a small item expands as it may", {{"a", 1 * MB, 1}}, 0, {1000 * MB, 4096, {}}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString refusal = restoreroom::refusal(c.files, c.folders, "/r", c.disk);
        if (*c.refusal == '\0')
            EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
        else
            EXPECT_TRUE(refusal.startsWith(QLatin1String(c.refusal))) << refusal.toStdString();
    }
}

// The disk refuses a write only when the file is flushed at its close: the restore stops there, says
// why and leaves the reports folder as it was.
TEST_F(ReportsBackupTest, AWriteTheDiskRefusesStopsTheRestoreAndChangesNothing)
{
    writeArchive(archive, {{"Reports/ediFiles.db", "rows"}, {"Reports/835/ERA0002.835", QByteArray(3000, '*')}});
    const auto before = snapshot(reports);
    ReportsBackup::Result result;
    {
        const FileSizeLimit limit(1000);
        result = ReportsBackup().restore(archive, reports);
    }
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.startsWith("835/ERA0002.835 cannot be restored: ")) << result.error.toStdString();
    EXPECT_TRUE(result.error.endsWith(". Nothing was restored.")) << result.error.toStdString();
    EXPECT_EQ(snapshot(reports), before);
    EXPECT_EQ(QDir(root + "Tessaline").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"AVAILITY_12345", "AVAILITY_12345.lock"}));
}

// 20,000 one-byte reports declare 20 kB, but take 80 MB on a disk of 4 kB blocks: on a disk of 72 MB
// the restore refuses before it writes anything.
TEST_F(ReportsBackupTest, ARestoreOntoASmallDiskCountsWhatItsFilesTakeThere)
{
    const SmallDisk disk("72m");
    if (!disk.error().isEmpty())
        GTEST_SKIP() << disk.error().toStdString();
    const QString onDisk = disk.path() + "Tessaline/AVAILITY_12345/";
    writeFile(onDisk + "ediFiles.db", "index rows");
    writeFile(onDisk + "835/ERA0001.835", "ISA*00*~");
    QList<StoredItem> items;
    for (int i = 0; i < 20000; ++i)
        items.append({QStringLiteral("Reports/R%1.997").arg(i, 5, 10, QLatin1Char('0')), "x"});
    writeArchive(archive, items);
    const auto before = snapshot(onDisk);

    const ReportsBackup::Result result = ReportsBackup().restore(archive, onDisk);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.startsWith("The archive's reports take 79 MB on the disk, and the disk of " + onDisk.chopped(1)))
        << result.error.toStdString();
    EXPECT_EQ(snapshot(onDisk), before);
    EXPECT_EQ(QDir(disk.path() + "Tessaline").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"AVAILITY_12345", "AVAILITY_12345.lock"}));
}

// Another member of the group put a link to the clerk's own folder in the reports folder's place: a
// restore would delete through it, a backup save what it points at. Both refuse and name the link.
TEST_F(ReportsBackupTest, AReportsFolderThatIsALinkIsRefused)
{
    QDir().mkpath(dir.path() + "out");
    ASSERT_TRUE(ReportsBackup().backup(archive, reports, root).ok);
    writeFile(dir.path() + "own/tax.txt", "the clerk's");
    writeFile(dir.path() + "own/letters/a.txt", "a letter");
    const QMap<QString, QByteArray> own = snapshot(dir.path() + "own");
    ASSERT_TRUE(QDir(reports).removeRecursively());
    ASSERT_TRUE(QFile::link(dir.path() + "own", reports.chopped(1)));

    const ReportsBackup::Result restored = ReportsBackup().restore(archive, reports);
    EXPECT_FALSE(restored.ok);
    EXPECT_TRUE(restored.error.startsWith("The reports folder " + reports.chopped(1) + " is a link to " + dir.path() + "own."))
        << restored.error.toStdString();
    EXPECT_TRUE(restored.error.endsWith("Nothing was restored."));

    const QString another = dir.path() + "out2/AVAILITY_12345.zip";
    QDir().mkpath(dir.path() + "out2");
    const ReportsBackup::Result backedUp = ReportsBackup().backup(another, reports, root);
    EXPECT_FALSE(backedUp.ok);
    EXPECT_TRUE(backedUp.error.contains(" is a link to ")) << backedUp.error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(another));

    EXPECT_EQ(snapshot(dir.path() + "own"), own);
    EXPECT_TRUE(QFileInfo(reports.chopped(1)).isSymLink());
}

// A copy that lost an item while it was written (another process removed it) is not swapped in.
TEST_F(ReportsBackupTest, ARestoreSwapsInOnlyACopyThatHoldsEveryItem)
{
    QDir().mkpath(dir.path() + "out");
    ASSERT_TRUE(ReportsBackup().backup(archive, reports, root).ok);
    writeFile(reports + "REPORT.TXT", "arrived later");
    const QMap<QString, QByteArray> before = snapshot(reports);
    const QString beside = root + "Tessaline/";
    ReportsBackup losing({{}, [&](double done) {
                              if (done < 1.0)
                                  return;
                              // Every item written into the copy (the folder beside the reports folder
                              // named as a copy); one of them goes.
                              for (const QString &name : QDir(beside).entryList({"AVAILITY_12345.restore-*"}, QDir::Dirs | QDir::Hidden))
                                  QFile::remove(beside + name + "/835/ERA0001.835");
                          }});
    const ReportsBackup::Result result = losing.restore(archive, reports);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "The restored copy of " + reports.chopped(1)
                                + " lacks 835/ERA0001.835 of the archive, or holds it other than the archive does. "
                                  "Nothing was restored.");
    EXPECT_EQ(snapshot(reports), before);
    EXPECT_EQ(QDir(beside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"AVAILITY_12345", "AVAILITY_12345.lock"}));
}

namespace {

// Waits for one byte on `fd`; false after `seconds`.
bool awaitByte(int fd, int seconds)
{
    pollfd waiting{fd, POLLIN, 0};
    char byte = 0;
    return ::poll(&waiting, 1, seconds * 1000) == 1 && ::read(fd, &byte, 1) == 1;
}

}  // namespace

// Workstation A restores; workstation B (another process) starts on the same practice, then tries a
// backup and a restore of its own, while A's copy is half written. B's start leaves A's copy alone
// without a word, B's backup and restore are refused, and A's restore ends with every item.
TEST_F(ReportsBackupTest, AStartBesideAnotherProcesssRestoreLeavesItsCopyAlone)
{
    for (int i = 0; i < 200; ++i)
        writeFile(reports + QStringLiteral("835/PAID%1.835").arg(i, 4, 10, QLatin1Char('0')), "ISA*" + QByteArray::number(i) + "~");
    QDir().mkpath(dir.path() + "out");
    ASSERT_TRUE(ReportsBackup().backup(archive, reports, root).ok);
    const QMap<QString, QByteArray> archived = snapshot(reports);
    QDir(reports).removeRecursively();
    writeFile(reports + "OLD.TXT", "the reports before");

    int halfWritten[2];
    int carryOn[2];
    ASSERT_EQ(::pipe(halfWritten), 0);
    ASSERT_EQ(::pipe(carryOn), 0);
    const pid_t workstationA = ::fork();
    ASSERT_GE(workstationA, 0);
    if (workstationA == 0) {
        bool paused = false;
        const ReportsBackup restoring({{}, [&](double done) {
                                           if (paused || done < 0.5)
                                               return;
                                           paused = true;
                                           if (::write(halfWritten[1], "h", 1) != 1 || !awaitByte(carryOn[0], 60))
                                               std::_Exit(3);
                                       }});
        const ReportsBackup::Result result = restoring.restore(archive, reports);
        if (!result.ok)
            writeFile(dir.path() + "A's error", result.error.toUtf8());
        std::_Exit(result.ok && result.items == 203 ? 0 : 1);
    }
    ASSERT_TRUE(awaitByte(halfWritten[0], 60)) << "the restore never got half way";

    EXPECT_EQ(platform::folderswap::recoverInTurn(reports), QString());
    const ReportsBackup::Result backedUp = ReportsBackup().backup(dir.path() + "out/B.zip", reports, root);
    EXPECT_FALSE(backedUp.ok);
    EXPECT_TRUE(backedUp.error.startsWith("Another workstation (or another window of Tessaline) is restoring or backing up "
                                          + reports.chopped(1)))
        << backedUp.error.toStdString();
    EXPECT_FALSE(ReportsBackup().restore(archive, reports).ok);
    EXPECT_EQ(snapshot(reports), (QMap<QString, QByteArray>{{"OLD.TXT", "the reports before"}}));

    ASSERT_EQ(::write(carryOn[1], "c", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(workstationA, &status, 0), workstationA);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << " " << readFile(dir.path() + "A's error").toStdString();
    EXPECT_EQ(snapshot(reports), archived);
    for (int fd : {halfWritten[0], halfWritten[1], carryOn[0], carryOn[1]})
        ::close(fd);

    // The turn went with A's process.
    EXPECT_EQ(platform::folderswap::recoverInTurn(reports), QString());
    EXPECT_TRUE(ReportsBackup().backup(dir.path() + "out/B.zip", reports, root).ok);
}
