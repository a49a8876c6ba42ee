// Two practices built at the same moment by one user share the receiver's working folder: each build
// gets a claim file of its own, under a name of the claim file's form that no other file has and with
// a number of its own; no build's file replaces another's. Two build-claims processes are started
// together, round after round, until they have started within one second a few times.
#include "tests/support/TestSupport.h"
#include "tools/make-demo-practice/DemoPractice.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

namespace {

constexpr int MostRounds = 30;
constexpr int WantedOverlaps = 4;

QString reportedFile(const QString &out)
{
    return QRegularExpression(QStringLiteral("^File: (.*)$"), QRegularExpression::MultilineOption).match(out).captured(1);
}

QByteArray interchangeNumber(const QByteArray &text)
{
    const QList<QByteArray> isa = text.left(text.indexOf('~')).split('*');
    return isa.size() > 13 ? isa.at(13) : QByteArray();
}

TEST(ClaimFilesAtOnce, TwoPracticesBuiltInOneSecondKeepAFileEach)
{
    testsupport::IsolatedUser user;
    QStringList practices;
    for (int p = 0; p < 2; ++p) {
        demo::DemoPracticeOptions options;
        options.dataFolder = user.home() + QStringLiteral("Practices/DEMO%1").arg(p);
        options.seed = std::uint64_t(p + 1);
        options.claims = 20;
        demo::makeDemoPractice(options);
        practices << options.dataFolder;
    }
    const QString tool = testsupport::binDir() + QStringLiteral("/build-claims");
    int rounds = 0, overlapped = 0, files = 0;
    while (rounds < MostRounds && overlapped < WantedOverlaps) {
        ++rounds;
        SCOPED_TRACE(rounds);
        std::vector<std::unique_ptr<QProcess>> builds;
        std::vector<qint64> started;
        for (const QString &data : std::as_const(practices)) {
            builds.push_back(std::make_unique<QProcess>());
            builds.back()->start(tool, {QStringLiteral("DEMO01"), data});
            started.push_back(QDateTime::currentMSecsSinceEpoch() / 1000);
        }
        overlapped += started[0] == started[1] ? 1 : 0;
        QStringList reported;
        for (auto &build : builds) {
            ASSERT_TRUE(build->waitForFinished(240000));
            const QString out = QString::fromUtf8(build->readAllStandardOutput());
            ASSERT_EQ(build->exitCode(), 0) << out.toStdString();
            reported << reportedFile(out);
        }
        ASSERT_EQ(reported.size(), 2);
        EXPECT_NE(reported[0], reported[1]);
        const QByteArray first = testsupport::readFile(reported[0]);
        const QByteArray second = testsupport::readFile(reported[1]);
        EXPECT_TRUE(first.contains("~IEA*") && second.contains("~IEA*"));
        EXPECT_NE(interchangeNumber(first), interchangeNumber(second));
        EXPECT_NE(first, second);
        // The name keeps its form: nine digits of the file's number and ".837".
        for (const QString &path : std::as_const(reported))
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^[45][0-9]{8}\\.837$")).match(QFileInfo(path).fileName()).hasMatch())
                << path.toStdString();
        const QString folder = QFileInfo(reported[0]).absolutePath();
        files += int(QDir(folder).entryList({QStringLiteral("*.837")}, QDir::Files).size());
        for (const QString &name : QDir(folder).entryList({QStringLiteral("*.837")}, QDir::Files))
            QFile::remove(QDir(folder).filePath(name));
    }
    std::cout << overlapped << " of " << rounds << " rounds started both builds within one second; " << files
              << " claim files kept, two a round\n";
    EXPECT_EQ(files, 2 * rounds);
    EXPECT_GT(overlapped, 0) << "the builds never started within one second in " << rounds << " rounds";
}

}  // namespace
