// The transmission dispatch: which clearinghouse routine or dial-up export a send or receive calls,
// with which arguments, after which key check and encryption, and what the user is told.

#include "transmission/dispatch/TransmissionDispatch.h"

#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

const char *const AvailityKey = "0123456789ABCDEF";
const char *const CareVuKey = "FEDCBA9876543210";

class FakeSessions final : public SessionRoutines {
public:
    bool ready = true;
    bool sends = true;
    int fetched = 0;
    QStringList calls;
    bool SetupFTP() override { return ready; }
    bool runRoutine(const RoutineCall &call) override
    {
        calls << call.routine + QLatin1Char('|') + call.arguments().join(QLatin1Char('|'));
        return sends && !call.fileName.isEmpty();
    }
    int ReceivedFiles() const override { return fetched; }
    bool FileReceived() const override { return fetched > 0; }
};

class FakeDialup final : public DialupLibrary {
public:
    bool present = true;
    int reports = 0;
    QStringList calls;
    std::optional<bool> send(const char *name, const Call &call, int &received)
    {
        calls << QStringList{QString::fromLatin1(name), call.fileName, call.dataPhone, call.submitterId, call.password,
                             call.workingFolder}
                     .join(QLatin1Char('|'));
        if (!present)
            return std::nullopt;
        received = reports;
        return true;
    }
    std::optional<bool> Cv_EDI(const Call &call, int &received) override { return send("Cv_EDI", call, received); }
    std::optional<bool> Av_EDI(const Call &call, int &received) override { return send("Av_EDI", call, received); }
    bool Cv_ReceiveOnly(const Call &call, int &received) override { return send("Cv_ReceiveOnly", call, received).has_value(); }
    bool Av_ReceiveOnly(const Call &call, int &received) override { return send("Av_ReceiveOnly", call, received).has_value(); }
};

class FakeEncryptor final : public ClaimEncryptor {
public:
    bool works = true;
    QString DoEncryptGPG(const QString &file, const QString &, const QString &) override
    {
        if (!works)
            return {};
        testsupport::writeFile(file + QStringLiteral(".pgp"), "-----BEGIN PGP MESSAGE-----\n");
        return file + QStringLiteral(".pgp");
    }
};

class DispatchTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    TransmissionSettings settings{writeSettings(), QString()};
    testsupport::ScriptedPrompter prompter;
    FakeSessions sessions;
    FakeDialup dialup;
    FakeEncryptor encryptor;
    ReceiverLine row;
    QString eraFolder;
    TransmissionDispatch dispatch{TransmissionDispatch::Services{settings, prompter, sessions, dialup, encryptor,
                                                                 [this] { return row; },
                                                                 [this](const QString &f) { eraFolder = f; }, {}}};

    QString writeSettings()
    {
        const QString path = dir.file(QStringLiteral("transmission.ini"));
        testsupport::writeFile(path, QByteArray("[Dispatch]\nAvailityKeyId=") + AvailityKey + "\nCareVuKeyId=" + CareVuKey
                                         + "\nAetnaHost=ftp.aetna.test\n[AVAILITY]\nProductionHost=prod.availity.test\n"
                                           "TestHost=test.availity.test\n[REALMED]\nHost=realmed.test\n");
        return path;
    }

    DispatchInputs inputs(const char *code, int type, const char *key = "")
    {
        DispatchInputs in;
        in.clearinghouseCode = QString::fromLatin1(code);
        in.connectionType = type;
        in.recipientKeyId = QString::fromLatin1(key);
        in.senderKeyId = QStringLiteral("OWNKEY");
        in.submitterId = QStringLiteral("SUB1");
        in.submitterPassword = QStringLiteral("pw");
        in.workingFolder = dir.path();
        in.subOfficeName = QStringLiteral("North");
        in.eraExportFolder = QStringLiteral("/exports/era");
        return in;
    }
};

TEST_F(DispatchTest, SendsCallTheRoutineOfTheClearinghouseWithItsArguments)
{
    struct Case {
        const char *name;
        const char *code;
        int type;
        const char *address;
        const char *mode;
        const char *key;
        bool encrypts;
        bool active;
        const char *call;       // "" when no routine runs; "@" stands for the working folder
        const char *messages;
    };
    const Case cases[] = {
        {"FtpAddress wins", "AVAILITY", 2, "ftp.example.test", "Test", "", true, false,
         "ftpAVAILITY|@C.837|SUB1|*|ftp.example.test|@|2|0", ""},
        {"production default host", "AVAILITY", 1, "", "Production", "", true, true,
         "ftpAVAILITY|@C.837|SUB1|*|prod.availity.test|@|1|1", ""},
        {"lower-case production is a test", "AVAILITY", 2, "", "production", "", true, false,
         "ftpAVAILITY|@C.837|SUB1|*|test.availity.test|@|2|0", ""},
        {"SSL to a routine without a host of its own takes FtpAddress", "AVAILITY", 3, "ftp.example.test", "Active", "",
         true, false, "ftpAVAILITY|@C.837|SUB1|*|ftp.example.test|@|3|0", ""},
        {"SSL leaves the host to a routine with one of its own", "REALMED", 3, "h", "Test", "", true, false,
         "ftpRealMed|@C.837|SUB1|*||P|@|North|3|0", ""},
        {"PGP with the right key", "AVAILITY", 4, "h", "Test", AvailityKey, true, false,
         "ftpAVAILITY|@C.837.pgp|SUB1|*|h|@|4|0", ""},
        {"PGP with the wrong key", "AVAILITY", 4, "h", "Test", CareVuKey, true, false, "",
         "The PGP key id is invalid for Availity|The file was not sent."},
        {"encryption fails", "CAREVU", 4, "h", "Test", CareVuKey, false, false, "",
         "Encryption failed.|The file was not sent."},
        {"CareVu takes the claim kind", "CAREVU", 2, "h", "Test", "", true, true, "ftpCareVu|@C.837|SUB1|*|h|P|@|2|1", ""},
        {"ZirMed refuses PGP", "ZIRMED", 4, "h", "Test", AvailityKey, true, false, "",
         "PGP is not supported for ZIRMED|The file was not sent."},
        {"Ingenix needs a key", "INGENIX", 4, "h", "Test", "", true, false, "",
         "The PGP key id is invalid for Ingenix|The file was not sent."},
        {"Ingenix with any key", "INGENIX", 4, "h", "Test", "ANYKEY", true, false, "ftpIngenix|@C.837.pgp|SUB1|*|h|P|@|4|0", ""},
        {"RealMed default host and sub-office", "REALMED", 2, "", "Test", "", true, false,
         "ftpRealMed|@C.837|SUB1|*|realmed.test|P|@|North|2|0", ""},
        {"TMHP has no PGP step and no type", "TMHP", 4, "h", "Test", "", true, false, "ftpTMHP|@C.837|SUB1|*|h|@|0", ""},
        {"ENS encrypts without a key test", "ENS", 4, "h", "Test", "", true, false, "ftpENS|@C.837.pgp|SUB1|*|h|@|4|0", ""},
        {"CLAIMSNET sends only with PGP", "CLAIMSNET", 2, "h", "Test", "", true, false, "", "The file was not sent."},
        {"CLAIMSNET with PGP", "CLAIMSNET", 4, "h", "Test", "", true, false, "ftpCLAIMSNET|@C.837.pgp|SUB1|*|h|P|@|4|0", ""},
        {"a code without a routine", "GENERIC", 2, "h", "Test", "", true, false, "", "The file was not sent."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sessions.calls.clear();
        prompter.shown.clear();
        encryptor.works = c.encrypts;
        row = ReceiverLine{};
        row.ftpAddress = QString::fromLatin1(c.address);
        row.transmissionMode = QString::fromLatin1(c.mode);
        const QString file = dir.file(QStringLiteral("C.837"));
        testsupport::writeFile(file, "ISA~");
        DispatchInputs in = inputs(c.code, c.type, c.key);
        in.activeMode = c.active;
        int received = 7;
        const bool sent = dispatch.TransmitClaims(in, QStringLiteral("P"), file, received);
        const QString expected = QString::fromLatin1(c.call).replace(QLatin1Char('@'), dir.path());
        EXPECT_EQ(sessions.calls.join(QLatin1Char('\n')), expected);
        EXPECT_EQ(sent, !expected.isEmpty());
        EXPECT_EQ(prompter.shown.join(QLatin1Char('|')), QString::fromLatin1(c.messages));
        EXPECT_EQ(received, 7);   // only a dial-up session writes it
        QFile::remove(file + QStringLiteral(".pgp"));
    }
}

TEST_F(DispatchTest, AFailedEncryptedSendLeavesNoEncryptedCopy)
{
    sessions.sends = false;
    const QString file = dir.file(QStringLiteral("C.837"));
    testsupport::writeFile(file, "ISA~");
    int received = 0;
    EXPECT_FALSE(dispatch.TransmitClaims(inputs("ENS", 4), QStringLiteral("P"), file, received));
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".pgp")));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(prompter.shown, QStringList{QStringLiteral("The file was not sent.")});
    EXPECT_EQ(prompter.warnings, prompter.shown);   // a warning, not a notice

    sessions.ready = false;
    prompter.shown.clear();
    EXPECT_FALSE(dispatch.TransmitClaims(inputs("AVAILITY", 2), QStringLiteral("P"), file, received));
    EXPECT_EQ(prompter.shown.join(QLatin1Char('|')), QStringLiteral("The FTP component is not setup.|The file was not sent."));
}

TEST_F(DispatchTest, DialupSendsGoToTheLibraryWithTheDataPhone)
{
    row.dataPhone = QStringLiteral("(555) 123-4567");
    row.dialingPrefix = QStringLiteral("9,");
    row.dialingSuffix = QStringLiteral("#");
    row.submitterPassword1 = QStringLiteral("rowpw");
    const QString file = dir.file(QStringLiteral("C.837"));
    dialup.reports = 3;
    int received = 0;
    EXPECT_TRUE(dispatch.TransmitClaims(inputs("CAREVU", 0), QStringLiteral("P"), file, received));
    EXPECT_EQ(received, 3);
    EXPECT_TRUE(dispatch.TransmitClaims(inputs("TRAILBLAZER", -1), QStringLiteral("P"), file, received));
    EXPECT_EQ(dialup.calls, (QStringList{"Cv_EDI|" + file + "|9,5551234567#|SUB1|rowpw|" + dir.path(),
                                         "Av_EDI|" + file + "|9,5551234567#|SUB1|rowpw|" + dir.path()}));
    EXPECT_TRUE(prompter.shown.isEmpty());

    dialup.present = false;
    EXPECT_FALSE(dispatch.TransmitClaims(inputs("AVAILITY", 0), QStringLiteral("P"), file, received));
    EXPECT_TRUE(prompter.shown.value(0).startsWith(QStringLiteral("The dial-up library does not offer this session")));
    EXPECT_EQ(prompter.shown.value(1), QStringLiteral("The file was not sent."));

    prompter.shown.clear();
    dialup.calls.clear();
    row.dataPhone = QStringLiteral("( ) -");
    EXPECT_FALSE(dispatch.TransmitClaims(inputs("CAREVU", 0), QStringLiteral("P"), file, received));
    EXPECT_TRUE(dialup.calls.isEmpty());
    EXPECT_EQ(prompter.shown.join(QLatin1Char('|')),
              QStringLiteral("A dataphone must be specified in the EDI Receiver settings.|The file was not sent."));
}

TEST_F(DispatchTest, ReceivesRunTheRoutineAndReportTheCount)
{
    struct Case {
        const char *name;
        const char *code;
        int type;
        const char *address;
        bool ready;
        int fetched;
        const char *calls;
        const char *messages;
    };
    const Case cases[] = {
        {"SSL receive uses FtpAddress", "AVAILITY", 3, "ftp.example.test", true, 2,
         "ftpAVAILITY||SUB1|*|ftp.example.test|@|3|0", "2 Reports downloaded."},
        {"no type chosen means SSH", "ZIRMED", -1, "h", true, 0, "ftpZirMed||SUB1|*|h|@|2|0", "No reports were downloaded."},
        {"the Aetna host first", "ZIRMED", 2, "FTP.AETNA.TEST", true, 1,
         "ftpAETNA||SUB1|*|FTP.AETNA.TEST|@|2\nftpZirMed||SUB1|*|FTP.AETNA.TEST|@|2|0", "1 Reports downloaded."},
        {"RealMed passes its sub-office", "REALMED", 2, "", true, 0, "ftpRealMed||SUB1|*|realmed.test||@|North|2|0",
         "No reports were downloaded."},
        {"CareVu without the component", "CAREVU", 2, "h", false, 0, "",
         "FTP components are not setup. FTP is disabled|No reports were downloaded."},
        {"Ingenix fetches nothing and says nothing", "INGENIX", 2, "h", true, 0, "", ""},
        {"no routine", "GENERIC", 2, "h", true, 0, "", "No reports were downloaded."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sessions.calls.clear();
        prompter.shown.clear();
        sessions.ready = c.ready;
        sessions.fetched = c.fetched;
        row = ReceiverLine{};
        row.ftpAddress = QString::fromLatin1(c.address);
        dispatch.ReceiveOnly(inputs(c.code, c.type));
        EXPECT_EQ(sessions.calls.join(QLatin1Char('\n')), QString::fromLatin1(c.calls).replace(QLatin1Char('@'), dir.path()));
        EXPECT_EQ(prompter.shown.join(QLatin1Char('|')), QString::fromLatin1(c.messages));
        EXPECT_EQ(eraFolder, QStringLiteral("/exports/era/"));
    }

    // A dial-up receive dials the prefix and suffix even without a phone, and counts what came.
    prompter.shown.clear();
    sessions.calls.clear();
    row = ReceiverLine{};
    row.dialingPrefix = QStringLiteral("9,");
    dialup.reports = 3;
    dispatch.ReceiveOnly(inputs("AVAILITY", 0));
    EXPECT_EQ(dialup.calls, QStringList{"Av_ReceiveOnly||9,|SUB1||" + dir.path()});
    EXPECT_EQ(prompter.shown, QStringList{QStringLiteral("3 Reports downloaded.")});
    EXPECT_TRUE(sessions.calls.isEmpty());
}

}  // namespace
