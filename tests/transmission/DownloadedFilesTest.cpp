// Downloaded report files put into the working folder: OpenPGP files go to the decryption, others are
// moved, empty ones deleted.

#include "transmission/session/DownloadedFiles.h"

#include "tests/support/TestSupport.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(DownloadedFiles, MovesPlainFilesDecryptsOpenPgpOnesAndDropsEmptyOnes)
{
    testsupport::TempDir incoming, work;
    QStringList decrypted, messages;
    DownloadedFiles downloads(
        [&](const QString &destination, const QString &file, const QString &passPhrase) {
            EXPECT_EQ(passPhrase, QStringLiteral("stored"));
            if (file.endsWith(QStringLiteral("BAD.GPG")))
                throw std::runtime_error("gpg failed");
            decrypted << QFileInfo(file).fileName();
            return destination + QStringLiteral("R1.TXT");
        },
        [&](const QString &m) { messages << m; });

    testsupport::writeFile(incoming.file("R1.TXT.pgp"), "enc");
    testsupport::writeFile(incoming.file("R1.PGP1"), "plain");
    testsupport::writeFile(incoming.file("EMPTY.TXT"), "");
    testsupport::writeFile(incoming.file("BAD.GPG"), "enc");
    testsupport::writeFile(work.file("OLD.TXT"), "older");
    testsupport::writeFile(incoming.file("OLD.TXT"), "newer");
    testsupport::writeFile(work.file("HERE.TXT"), "here");
    QStringList files = {incoming.file("R1.TXT.pgp"), incoming.file("R1.PGP1"), incoming.file("EMPTY.TXT"),
                         incoming.file("BAD.GPG"),    incoming.file("OLD.TXT"), work.file("HERE.TXT")};
    downloads.DecryptFileListGPG(work.path(), QStringLiteral("stored"), files, true);

    EXPECT_EQ(decrypted, QStringList{QStringLiteral("R1.TXT.pgp")});
    EXPECT_EQ(files, (QStringList{work.file("R1.TXT"), work.file("R1.PGP1"), incoming.file("EMPTY.TXT"),
                                  incoming.file("BAD.GPG"), work.file("OLD.TXT"), work.file("HERE.TXT")}));
    EXPECT_FALSE(QFileInfo::exists(incoming.file("R1.PGP1")));
    EXPECT_FALSE(QFileInfo::exists(incoming.file("EMPTY.TXT")));
    // An existing file of the name is kept; the download stays where it was.
    EXPECT_EQ(testsupport::readFile(work.file("OLD.TXT")), QByteArray("older"));
    EXPECT_TRUE(QFileInfo::exists(incoming.file("OLD.TXT")));
    EXPECT_EQ(testsupport::readFile(work.file("HERE.TXT")), QByteArray("here"));
    EXPECT_EQ(messages, QStringList{QStringLiteral("There was a problem decoding the file ") + incoming.file("BAD.GPG")
                                    + QStringLiteral(". It is possible that the file that is encoded already exists.")});
}

}  // namespace
