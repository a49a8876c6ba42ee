// The connection rows of the session table: caption, protocol code and port per connection type, and
// the default hosts the routines take from the settings.

#include "transmission/session/ClearinghouseRoutines.h"
#include "transmission/session/ConnectionModes.h"
#include "transmission/session/FtpSession.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(ClearinghouseRoutines, CaptionProtocolAndPortByConnectionType)
{
    struct Case {
        const char *routine;
        int type;
        const char *caption;
        int protocol;
        int port;
    };
    const Case cases[] = {
        {"ftpAVAILITY", 2, "ftp.SSH  h:9922", 1, 9922},
        {"ftpAVAILITY", 3, "ftp.SSL  h:21", 4, 21},
        {"ftpAVAILITY", 4, "ftp.PGP  h:21", 0, 21},
        {"ftpAVAILITY", 1, "", 4, 21},
        {"ftpZirMed", 1, "", 4, 990},
        {"ftpZirMed", 3, "ftp.SSL  h:990", 4, 990},
        {"ftpPINSIGHT", 2, "ftp.SSH  h:9999", 1, 9999},
        {"ftpCareVu", 2, "FTP Transmit.SSH  h:2022", 1, 2022},
        {"ftpENS", 2, "FTP Transmit.SSH h", 1, 22},
        {"ftpIngenix", 2, "FTP Transmit.SSH  h", 3, 21},
        {"ftpCLAIMSNET", 3, "FTP Transmit.SSL  h", 3, 21},
        {"ftpTMHP", 1, "FTP Transmit  h", 0, 21},
        {"ftpAETNA", 2, "", 3, 21},
        {"ftpAETNA", 4, "FTP Transmit.PGP  h", 0, 21},
        {"ftpIMMTRAC", 4, "FTP Transmit.SSL  h", 3, 1423},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.routine) + " type " + std::to_string(c.type));
        const clearinghouses::Routine *routine = clearinghouses::routineNamed(QString::fromLatin1(c.routine));
        ASSERT_NE(routine, nullptr);
        EXPECT_EQ(routine->caption(c.type, QStringLiteral("h")), QString::fromLatin1(c.caption));
        EXPECT_EQ(routine->connection(c.type).protocol, c.protocol);
        EXPECT_EQ(routine->connection(c.type).port, c.port);
    }
    EXPECT_EQ(clearinghouses::routineNamed(QStringLiteral("ftpNOSUCH")), nullptr);
    // Every code of the table names a transfer mode; only code 0 is unencrypted.
    for (int code = 0; code <= 4; ++code)
        EXPECT_EQ(connectionmodes::modeOfCode(code)->encrypted, code != 0);
    EXPECT_FALSE(connectionmodes::modeOfCode(5).has_value());
}

TEST(ClearinghouseRoutines, DefaultHostsComeFromTheSettings)
{
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("t.ini"), "[CAREVU]\nHost=carevu.test\nPgpHost=pgp.carevu.test\n[INGENIX]\nHost=ingenix.test\n"
                                              "[IMMTRAC]\nHost=registry.test\n");
    const TransmissionSettings settings(dir.file("t.ini"), QString());
    FtpSession session(settings, {});
    const auto host = [&](const char *routine, const char *given, int type) {
        RoutineCall call;
        call.host = QString::fromLatin1(given);
        call.connectionType = type;
        return session.hostFor(*clearinghouses::routineNamed(QString::fromLatin1(routine)), call);
    };
    EXPECT_EQ(host("ftpCareVu", "", 4), QStringLiteral("pgp.carevu.test"));
    EXPECT_EQ(host("ftpCareVu", "", 2), QStringLiteral("carevu.test"));
    EXPECT_EQ(host("ftpCareVu", "given.test", 4), QStringLiteral("given.test"));
    EXPECT_EQ(host("ftpIngenix", "", 3), QStringLiteral("ingenix.test"));
    EXPECT_EQ(host("ftpIMMTRAC", "given.test", 3), QStringLiteral("registry.test"));
    EXPECT_EQ(host("ftpAVAILITY", "", 3), QString());
}

}  // namespace
