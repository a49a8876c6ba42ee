#include "x12/X12Normalize.h"

#include "tests/support/Golden.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace x12;
using testsupport::TempDir;

namespace {

}  // namespace

TEST(X12Normalize, GoldenFiles)
{
    struct Case {
        const char *name;
        int form;
        Separators separators;
    } cases[] = {
        {"tilde-crlf", 1, {'*', ':', '~'}},
        {"one-line", 1, {'*', ':', '~'}},
        {"isa-split", 1, {'*', ':', '~'}},
        {"lf-terminator", 1, {'*', ':', '\n'}},
        {"cr-terminator", 1, {'*', ':', '\r'}},
        {"short", 1, {'*', 0, 0}},
        {"unpadded", 2, {'*', ':', '~'}},
        {"tilde-crlf", 2, {'*', ':', '~'}},
        {"short2", 2, {'*', 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " form " + std::to_string(c.form));
        TempDir dir;
        const QString path = dir.file("A1234.837");
        testsupport::writeFile(path, testsupport::readFile(testsupport::fixturePath(
                                         QStringLiteral("x12/normalize/%1.in").arg(QLatin1String(c.name)))));
        Separators found{'?', '?', '?'};
        QString error;
        const bool ok = c.form == 1 ? NormalizeANSIFileEx(path, found, &error) : NormalizeANSIFile2Ex(path, found, &error);
        ASSERT_TRUE(ok) << error.toStdString();
        QString expectedName = QStringLiteral("x12/normalize/%1.out").arg(QLatin1String(c.name));
        if (c.form == 2 && QFile::exists(testsupport::fixturePath(
                               QStringLiteral("x12/normalize/%1.out2").arg(QLatin1String(c.name)))))
            expectedName += QLatin1Char('2');
        const QByteArray expected = testsupport::readFile(testsupport::fixturePath(expectedName));
        const QByteArray actual = testsupport::readFile(path);
        EXPECT_TRUE(actual == expected) << testsupport::FirstDifference(actual, expected);
        EXPECT_EQ(found.element, c.separators.element);
        EXPECT_EQ(found.component, c.separators.component);
        EXPECT_EQ(found.terminator, c.separators.terminator);
        // Nothing is left beside the file.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("A1234.837")});
    }
}

TEST(X12Normalize, AMissingFileIsLeftAlone)
{
    TempDir dir;
    Separators given{'a', 'b', 'c'};
    EXPECT_TRUE(NormalizeANSIFileEx(dir.file("none.837"), given));
    EXPECT_TRUE(NormalizeANSIFile2Ex(dir.file("none.837"), given));
    EXPECT_TRUE(StripCRLFFromFile(dir.file("none.837")));
    EXPECT_EQ(given.element, 'a');
    EXPECT_EQ(given.terminator, 'c');
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(X12Normalize, AFileNamedLikeTheOldTemporaryNameIsRewrittenInPlace)
{
    TempDir dir;
    const QString path = dir.file("A1234.new");
    testsupport::writeFile(path, testsupport::readFile(testsupport::fixturePath(QStringLiteral("x12/normalize/one-line.in"))));
    ASSERT_TRUE(NormalizeANSIFile(path));
    EXPECT_EQ(testsupport::readFile(path),
              testsupport::readFile(testsupport::fixturePath(QStringLiteral("x12/normalize/one-line.out"))));
}

TEST(X12Normalize, AFileThatCannotBeReadIsReported)
{
    TempDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("FOLDER.837"));
    QString error;
    EXPECT_FALSE(NormalizeANSIFile(dir.file("FOLDER.837"), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Unable to read "))) << error.toStdString();
    EXPECT_FALSE(StripCRLFFromFile(dir.file("FOLDER.837"), &error));
}

TEST(X12Normalize, StripCRLF)
{
    TempDir dir;
    const QString path = dir.file("R.835");
    testsupport::writeFile(path, testsupport::readFile(testsupport::fixturePath(QStringLiteral("x12/normalize/tilde-crlf.in"))));
    ASSERT_TRUE(StripCRLFFromFile(path));
    EXPECT_EQ(testsupport::readFile(path),
              testsupport::readFile(testsupport::fixturePath(QStringLiteral("x12/normalize/one-line.in"))));

    // An interchange whose terminator is a line end would lose its segment boundaries: it stays as it is.
    const QByteArray lf = testsupport::readFile(testsupport::fixturePath(QStringLiteral("x12/normalize/lf-terminator.in")));
    testsupport::writeFile(path, lf);
    ASSERT_TRUE(StripCRLFFromFile(path));
    EXPECT_EQ(testsupport::readFile(path), lf);

    EXPECT_EQ(StripCRLFText("a\r\nb\rc\n"), QByteArray("abc"));
    // A header broken just before its component separator is no line-end terminator: its breaks go.
    const QByteArray oneLine = testsupport::readFile(testsupport::fixturePath(QStringLiteral("x12/normalize/one-line.in")));
    QByteArray broken = oneLine;
    broken.insert(104, "\r\n");
    EXPECT_EQ(StripCRLFText(broken), oneLine);
}
