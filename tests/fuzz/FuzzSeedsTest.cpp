// Each fuzz target's entry function over its seed corpus, as an ordinary test: the seeds are the test
// fixtures of the files the target reads.

#include "fuzz/FuzzTargets.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QDirIterator>

#include <gtest/gtest.h>

namespace {

using Entry = int (*)(const std::uint8_t *, std::size_t);

// The files under the fixture folders whose names end in one of `suffixes` (any when none).
QStringList seeds(const QStringList &folders, const QStringList &suffixes = {})
{
    QStringList files;
    for (const QString &folder : folders) {
        QDirIterator it(testsupport::fixturePath(folder), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (suffixes.isEmpty() || std::any_of(suffixes.begin(), suffixes.end(), [&](const QString &s) {
                    return file.endsWith(s, Qt::CaseInsensitive);
                }))
                files.append(file);
        }
    }
    files.sort();
    return files;
}

void runOver(Entry entry, const QStringList &files)
{
    ASSERT_FALSE(files.isEmpty());
    for (const QString &file : files) {
        const QByteArray data = testsupport::readFile(file);
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(entry(reinterpret_cast<const std::uint8_t *>(data.constData()), std::size_t(data.size())), 0);
        // Every prefix of a seed, as a file cut off in transfer.
        for (qsizetype cut = 1; cut < data.size(); cut += 1 + data.size() / 16)
            entry(reinterpret_cast<const std::uint8_t *>(data.constData()), std::size_t(cut));
    }
}

}  // namespace

TEST(FuzzSeeds, Era835Reader)
{
    runOver(fuzz::Era835Reader, seeds({QStringLiteral("layouts"), QStringLiteral("remittance"), QStringLiteral("reports/835xml")},
                                      {QStringLiteral(".835")}));
}

TEST(FuzzSeeds, Acknowledgments)
{
    runOver(fuzz::Acknowledgments, seeds({QStringLiteral("layouts"), QStringLiteral("reports")},
                                         {QStringLiteral(".997"), QStringLiteral(".ta1"), QStringLiteral(".27s")}));
}

TEST(FuzzSeeds, ClearinghouseReports)
{
    runOver(fuzz::ClearinghouseReports, seeds({QStringLiteral("reports")},
                                              {QStringLiteral(".ebr"), QStringLiteral(".ibr"), QStringLiteral(".dpr"),
                                               QStringLiteral(".rsp")}));
}

TEST(FuzzSeeds, Era835Xml)
{
    runOver(fuzz::Era835Xml, seeds({QStringLiteral("layouts"), QStringLiteral("reports/835xml")},
                                   {QStringLiteral(".835"), QStringLiteral(".xml")}));
}

TEST(FuzzSeeds, TrackerFeeds)
{
    runOver(fuzz::TrackerFeeds, seeds({QStringLiteral("reports")}, {QStringLiteral(".837"), QStringLiteral(".997"),
                                                                     QStringLiteral(".ta1"), QStringLiteral(".ebr"),
                                                                     QStringLiteral(".ibr"), QStringLiteral(".dpr"),
                                                                     QStringLiteral(".rsp")}));
}

TEST(FuzzSeeds, Rejections)
{
    runOver(fuzz::Rejections, seeds({QStringLiteral("reports")}, {QStringLiteral(".837"), QStringLiteral(".997"),
                                                                   QStringLiteral(".ta1"), QStringLiteral(".ebr"),
                                                                   QStringLiteral(".ibr"), QStringLiteral(".dpr"),
                                                                   QStringLiteral(".rsp")}));
}
