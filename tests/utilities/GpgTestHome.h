#pragma once

// A user of its own and a GnuPG home with one key pair, made once per test suite (making a key takes a
// moment). The registry points the engine at the system's gpg and at that home, which is the program's
// own, set up as the program sets it up (its agent settings included).

#include "tests/support/TestSupport.h"
#include "utilities/GpgSettings.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

class GpgTestHome : public ::testing::Test {
protected:
    static constexpr const char *SystemGpg = "/usr/bin/gpg";
    static constexpr const char *KeyUser = "Test Practice <practice@example.com>";
    static constexpr const char *KeyEmail = "practice@example.com";
    static constexpr const char *PassPhrase = "correct horse";

    static void SetUpTestSuite()
    {
        user_ = std::make_unique<testsupport::IsolatedUser>();
        ASSERT_TRUE(gpgsettings::SetupGpgRegistry(QString(), {QString::fromLatin1(SystemGpg)}));
        home_ = gpgsettings::GetGpgHome();
        qputenv("GNUPGHOME", home_.toUtf8());
        QProcess gpg;
        gpg.start(QString::fromLatin1(SystemGpg),
                  {QStringLiteral("--homedir"), home_, QStringLiteral("--batch"), QStringLiteral("--pinentry-mode"), QStringLiteral("loopback"),
                   QStringLiteral("--passphrase-fd"), QStringLiteral("0"), QStringLiteral("--quick-gen-key"), QString::fromLatin1(KeyUser),
                   QStringLiteral("future-default"), QStringLiteral("default"), QStringLiteral("never")});
        gpg.write(PassPhrase);
        gpg.closeWriteChannel();
        ASSERT_TRUE(gpg.waitForFinished(60000));
        ASSERT_EQ(gpg.exitCode(), 0) << gpg.readAllStandardError().toStdString();
    }

    static void TearDownTestSuite()
    {
        QProcess::execute(QStringLiteral("gpgconf"), {QStringLiteral("--homedir"), home_, QStringLiteral("--kill"), QStringLiteral("all")});
        qunsetenv("GNUPGHOME");
        user_.reset();
    }

    testsupport::TempDir dir_;
    static inline std::unique_ptr<testsupport::IsolatedUser> user_;
    static inline QString home_;
};
