// The one way a file is stored in a folder of the practice: whatever another member of the group put
// under the name (a pipe, a link that leads anywhere, a folder, another file), the file never goes
// through it nor over it, and takes the next free name; the same bytes are the file stored before.
#include "platform/StoredFiles.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace platform::storedfiles;

namespace {

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(StoredFiles, WhatIsPlantedAtTheNameIsNeitherFollowedNorWaitedOnNorReplaced)
{
    testsupport::TempDir dir;
    const QString outside = dir.path() + QStringLiteral("outside/");
    QDir().mkpath(outside);
    testsupport::writeFile(outside + QStringLiteral("kept"), "other");
    enum class Plant { Nothing, SameBytes, OtherBytes, Pipe, DanglingLink, LinkToAFile, AFolder };
    struct Case {
        Plant plant;
        const char *storedAs;
        bool alreadyThere;
    };
    const std::vector<Case> cases = {
        {Plant::Nothing, "F.835", false},      {Plant::SameBytes, "F.835", true},   {Plant::OtherBytes, "F_2.835", false},
        {Plant::Pipe, "F_2.835", false},       {Plant::DanglingLink, "F_2.835", false},
        {Plant::LinkToAFile, "F_2.835", false}, {Plant::AFolder, "F_2.835", false},
    };
    const QByteArray content = "ISA*the file~";
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.plant));
        // A folder of its own for each case, made on the way.
        QString error;
        const QString below = QStringLiteral("practice/%1/835").arg(int(c.plant));
        const Folder folder = Folder::open(dir.path(), below, true, &error);
        ASSERT_TRUE(folder.isOpen()) << error.toStdString();
        EXPECT_EQ(folder.path(), dir.path() + below + QLatin1Char('/'));
        const QByteArray at = QFile::encodeName(folder.pathOf(QStringLiteral("F.835")));
        switch (c.plant) {
        case Plant::Nothing: break;
        case Plant::SameBytes: testsupport::writeFile(folder.pathOf(QStringLiteral("F.835")), content); break;
        case Plant::OtherBytes: testsupport::writeFile(folder.pathOf(QStringLiteral("F.835")), "other"); break;
        case Plant::Pipe: ASSERT_EQ(::mkfifo(at.constData(), 0660), 0); break;
        case Plant::DanglingLink: ASSERT_EQ(::symlink(QFile::encodeName(outside + QStringLiteral("new")).constData(), at.constData()), 0); break;
        case Plant::LinkToAFile: ASSERT_EQ(::symlink(QFile::encodeName(outside + QStringLiteral("kept")).constData(), at.constData()), 0); break;
        case Plant::AFolder: ASSERT_EQ(::mkdir(at.constData(), 0770), 0); break;
        }
        QElapsedTimer took;
        took.start();
        const Stored stored = store(folder, {QStringLiteral("F.835"), content, true, {}, {}});
        EXPECT_LT(took.elapsed(), 2000);
        ASSERT_TRUE(stored.ok()) << stored.error.toStdString();
        EXPECT_EQ(stored.name, QLatin1String(c.storedAs));
        EXPECT_EQ(stored.alreadyThere, c.alreadyThere);
        EXPECT_EQ(testsupport::readFile(stored.path), content);
        EXPECT_EQ(entriesOf(outside), QStringList{QStringLiteral("kept")});
        EXPECT_EQ(testsupport::readFile(outside + QStringLiteral("kept")), "other");
        // Refused by name where no other name may be taken; nothing is written.
        if (!c.alreadyThere && c.plant != Plant::Nothing) {
            QFile::remove(stored.path);
            const Stored refused = store(folder, {QStringLiteral("F.835"), content, false, {}, {}});
            EXPECT_FALSE(refused.ok());
            EXPECT_TRUE(refused.error.contains(folder.pathOf(QStringLiteral("F.835")))) << refused.error.toStdString();
            EXPECT_FALSE(QFileInfo::exists(stored.path));
        }
    }
    // Names of a form of their own.
    QString error;
    const Folder folder = Folder::open(dir.path(), QStringLiteral("practice/0/835"), false, &error);
    const Stored formed = store(folder, {QStringLiteral("F.835"), "third", true, [](int n) { return QStringLiteral("F-%1.835").arg(n); }, {}});
    EXPECT_EQ(formed.name, QStringLiteral("F-2.835"));
    EXPECT_EQ(numberedName(QStringLiteral("NOEXT"), 3), QStringLiteral("NOEXT_3"));
}

TEST(StoredFiles, AFolderOnTheWayThatIsALinkIsRefusedByName)
{
    testsupport::TempDir dir;
    QDir().mkpath(dir.path() + QStringLiteral("practice"));
    QDir().mkpath(dir.path() + QStringLiteral("elsewhere"));
    ASSERT_EQ(::symlink(QFile::encodeName(dir.path() + QStringLiteral("elsewhere")).constData(),
                        QFile::encodeName(dir.path() + QStringLiteral("practice/835")).constData()),
              0);
    for (const char *below : {"835", "835/work"}) {
        QString error;
        EXPECT_FALSE(Folder::open(dir.path() + QStringLiteral("practice"), QLatin1String(below), true, &error).isOpen());
        EXPECT_TRUE(error.contains(QStringLiteral("is a link"))) << error.toStdString();
    }
    EXPECT_EQ(entriesOf(dir.path() + QStringLiteral("elsewhere")), QStringList());
}

}  // namespace
