/*
 * Checks how receiver presets reach the MWECR table, both when SetupReceiver changes an existing
 * row and when SetupReceiver5010 adds a new one. Each test works on its own temporary table with a
 * fixed clock, inserts its starting rows, runs the presets for a clearinghouse code and compares
 * rows and result. Most presets come from made-up settings; the placeholder test loads a small
 * file of its own, and the last test checks the file shipped with the program.
 */
#include "tests/support/MwecrFixture.h"

#include "core/data/ReceiverChoices.h"
#include "core/data/ReceiverPresets.h"
#include "core/routines/BBSPhoneTable.h"
#include "tests/support/TestSupport.h"
#include "x12/TextFilters.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using testsupport::MwecrFixture;

namespace {

// Every setting has a different value, so a preset that lands in the wrong column or comes from
// the wrong setting shows up in the comparison.
ReceiverPresetSettings testSettings()
{
    ReceiverPresetSettings s;
    s.careVuPhone = "(800)555-0105";
    s.availityPhone = "(800)555-0125";
    s.availitySenderId = "AV11111111";
    s.availityApplicationSenderCode = "AV22222222";
    s.availityReceiverId = "333333333";
    s.gatewayEdi4010ReceiverId = "444444444";
    s.gatewayEdi5010ReceiverId = "555555555";
    s.gatewayEdiSftpHost = "sftp.gw.test";
    s.realMedApplicationReceiverCode = "66-6666666";
    s.realMedFtpHost = "ftp.rm.test";
    s.zirMedSshFtpHost = "ssh.zm.test";
    s.tmhpProductionId = "777777777C21P";
    s.tmhpTestId = "777777777C21T";
    s.ingenixReceiverId = "888888888";
    s.ingenixFtpHost = "ftp.ing.test";
    s.practiceInsightFtpHost = "ftp.pi.test";
    s.emdeonReceiverId = "999999999";
    return s;
}

// Tokens of the expected columns: S1 / S2 the row's submitter IDs, S2R the "Submitter ID 2" rule
// (S2 when set and different from S1, else S1), TMHP the TMHP ID of the row's mode, CODE the
// clearinghouse code, FTP the row's FTP address unchanged. Anything else is literal.
struct Expected {
    const char *dataPhone, *isid, *irid, *ascod, *arcod, *ftp;
};

// Expected columns after SetupReceiver, by clearinghouse code. The codes that share "other" have
// no presets of their own: they get the code as both receiver IDs, an empty phone and an unchanged
// FTP address. INGENIX takes S2 without falling back to S1, so an empty "Submitter ID 2" leaves
// its sender columns and application receiver code empty. PRACTICEINSIGHT uses the TMHP ID and
// therefore also depends on the transmission mode.
const std::map<QString, Expected> &setupTable()
{
    static const Expected other{"", "S1", "CODE", "S2R", "CODE", "FTP"};
    static const std::map<QString, Expected> table = {
        {"AVAILITY", {"(800)555-0125", "AV11111111", "333333333", "AV22222222", "333333333", "FTP"}},
        {"CAREVU", {"(800)555-0105", "S1", "CODE", "S2R", "CODE", "FTP"}},
        {"ZIRMED", {"", "S1", "ZIRMED", "S1", "ZIRMED", "ssh.zm.test"}},
        {"GATEWAYEDI", {"", "S1", "444444444000000", "S1", "444444444", "sftp.gw.test"}},
        {"TRAILBLAZER", other}, {"ENS", other}, {"P2PLINK", other}, {"UGSM", other}, {"AMGP_TX", other},
        {"GENERIC", other},
        {"TMHP", {"", "S1", "TMHP", "S1", "TMHP", "FTP"}},
        {"INGENIX", {"", "S2", "888888888", "S2", "S2", "ftp.ing.test"}},
        {"PRACTICEINSIGHT", {"", "S1", "TMHP", "S1", "TMHP", "ftp.pi.test"}},
        {"EMDEON", {"", "S1", "999999999", "S1", "999999999", "FTP"}},
        {"REALMED", {"", "S1", "REALMED", "S1", "66-6666666", "ftp.rm.test"}},
    };
    return table;
}

// Turns one token of the expected table into the value for a given row. The row must be the one
// read before the call under test, since that call overwrites columns such as "FTPAddress".
QString resolve(const char *token, const QString &code, const QVariantMap &row)
{
    const QString t = QString::fromLatin1(token);
    const QString s1 = row["Submitter ID 1"].toString(), s2 = row["Submitter ID 2"].toString();
    if (t == "S1")
        return s1;
    if (t == "S2")
        return s2;
    // With "Submitter ID 1" as SUB1, a second ID of "" or "SUB1" gives SUB1, and "SUB2X" gives
    // SUB2X.
    if (t == "S2R")
        return !s2.isEmpty() && s2 != s1 ? s2 : s1;
    if (t == "TMHP")
        return row["Transmission Mode"].toString() == "Test" ? "777777777C21T" : "777777777C21P";
    if (t == "CODE")
        return code;
    if (t == "FTP")
        return row["FTPAddress"].toString();
    return t;
}

// The member order matters: practice opens its file inside dir, so dir has to be built before it
// and removed after it. The fixed clock makes the date columns of new rows predictable.
class ReceiverPresetsTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    MwecrFixture practice{dir.file("MWDDF.ADD")};
    platform::FixedClock clock{QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))};
};

// Runs every receiver choice with three second submitter IDs and two modes, six runs per code, so
// that each branch of the S2R and TMHP rules is met.
TEST_F(ReceiverPresetsTest, SetupReceiverWritesEveryFamilysPresets)
{
    const QString sub2Cases[] = {"", "SUB1", "SUB2X"};
    const QString modeCases[] = {"Test", "Production"};
    for (const QString &code : receiverChoices()) {
        // A receiver choice added without a row in the expected table stops the test here with its
        // code, before at() would throw.
        ASSERT_TRUE(setupTable().count(code)) << code.toStdString();
        const Expected &e = setupTable().at(code);
        for (const QString &sub2 : sub2Cases) {
            for (const QString &mode : modeCases) {
                SCOPED_TRACE((code + " sub2=" + sub2 + " mode=" + mode).toStdString());
                // Each combination starts from an empty table; rows left by the previous run would
                // carry its presets along.
                practice.db.execute("DELETE FROM \"MWECR\"");
                practice.insert({{"Code", "EDI01"}, {"Submitter ID 2", sub2}, {"Transmission Mode", mode}});
                practice.insert({{"Code", "OTHER"}});
                const std::vector<QVariantMap> before = practice.rows();

                const auto result = ReceiverPresets(practice.db, code, clock, testSettings()).SetupReceiver("EDI01");
                EXPECT_TRUE(result.written);
                EXPECT_EQ(result.error, "");

                // The expectation starts as a copy of the old row and replaces only the preset
                // columns. A change to any other column, "Date Modified" included, therefore fails
                // the comparison.
                QVariantMap expected = before[0];
                expected["Extra 1"] = code;
                expected["Data Phone"] = resolve(e.dataPhone, code, before[0]);
                expected["Interchange_SenderID"] = resolve(e.isid, code, before[0]);
                expected["Interchange_ReceiverID"] = resolve(e.irid, code, before[0]);
                expected["Application_Sender_Code"] = resolve(e.ascod, code, before[0]);
                expected["Application_Receiver_Code"] = resolve(e.arcod, code, before[0]);
                expected["FTPAddress"] = resolve(e.ftp, code, before[0]);
                const std::vector<QVariantMap> after = practice.rows();
                // The next lines index both rows, so a wrong row count has to end the test first.
                ASSERT_EQ(after.size(), 2u);
                EXPECT_EQ(after[0], expected);
                EXPECT_EQ(after[1], before[1]);   // another receiver is untouched
            }
        }
    }
}

// The mode is compared with regard to case: "test" is not "Test" and gets the production ID.
TEST_F(ReceiverPresetsTest, TmhpTestIdOnlyForTheExactModeTest)
{
    practice.insert({{"Code", "EDI01"}, {"Transmission Mode", "test"}});
    ReceiverPresets(practice.db, "TMHP", clock, testSettings()).SetupReceiver("EDI01");
    EXPECT_EQ(practice.rows()[0]["Interchange_ReceiverID"], "777777777C21P");
}

TEST_F(ReceiverPresetsTest, NoRowAndNoSettingsChangeNothing)
{
    practice.insert({{"Code", "EDI01"}});
    const auto before = practice.rows();
    // A receiver code without a row is no error: nothing is written and the error text stays
    // empty.
    const auto missingRow = ReceiverPresets(practice.db, "ZIRMED", clock, testSettings()).SetupReceiver("NOPE");
    EXPECT_FALSE(missingRow.written);
    EXPECT_EQ(missingRow.error, "");

    // Loading an absent file still returns a settings object, with the file named in its error.
    // Presets built on it write nothing and hand that same error back.
    const ReceiverPresetSettings missing = ReceiverPresetSettings::load(dir.file("absent.ini"));
    EXPECT_TRUE(missing.error.contains("absent.ini"));
    const auto noSettings = ReceiverPresets(practice.db, "ZIRMED", clock, missing).SetupReceiver("EDI01");
    EXPECT_FALSE(noSettings.written);
    EXPECT_EQ(noSettings.error, missing.error);
    EXPECT_FALSE(ReceiverPresets(practice.db, "ZIRMED", clock, missing).SetupReceiver5010("EDI01").written);
    // The whole table is compared, so none of the three refused calls may have left a trace.
    EXPECT_EQ(practice.rows(), before);
}

// The new row takes over the submitter data of EDI01 but gets its own code, name and dates. The
// listed columns are the only ones that may hold a value.
TEST_F(ReceiverPresetsTest, SetupReceiver5010AddsTheFamilysRow)
{
    struct Case {
        const char *code, *newCode, *name, *dataPhone, *isid, *irid, *ascod, *arcod, *ftp;
    };
    // CAREVU, AVAILITY, GATEWAYEDI and TMHP have a 5010 form of their own; ZIRMED stands for the
    // codes that get the generic one. It therefore keeps the old FTP address and uses SUB2X as
    // application sender, unlike in SetupReceiver. The TMHP ID follows the mode of the source row,
    // "Test", while the added row is expected in "Production".
    const Case cases[] = {
        {"CAREVU", "CAR50", "Healthsmart(CareVu) 5010", "(800)555-0105", "SUB1", "CAREVU", "SUB2X", "CAREVU", "ftp.old.example"},
        {"AVAILITY", "AVA50", "Availity 5010", "(800)555-0125", "AV11111111", "333333333", "AV22222222", "333333333", "ftp.old.example"},
        {"GATEWAYEDI", "GWE50", "GatewayEDI 5010", "", "SUB1", "555555555000000", "SUB1", "555555555", "sftp.gw.test"},
        {"TMHP", "TMH50", "TMHP 5010", "", "SUB1", "777777777C21T", "SUB1", "777777777C21T", "ftp.old.example"},
        {"ZIRMED", "GEN50", "Generic 5010", "", "SUB1", "ZIRMED", "SUB2X", "ZIRMED", "ftp.old.example"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        practice.db.execute("DELETE FROM \"MWECR\"");
        practice.insert({{"Code", "EDI01"}, {"Submitter ID 2", "SUB2X"}, {"Transmission Mode", "Test"}});
        const auto result = ReceiverPresets(practice.db, c.code, clock, testSettings()).SetupReceiver5010("EDI01");
        EXPECT_TRUE(result.written);
        EXPECT_EQ(result.error, "");
        const auto rows = practice.rows();
        ASSERT_EQ(rows.size(), 2u);
        // The position of the new row is not assumed; it is the one whose code is not EDI01.
        const QVariantMap &added = rows[0]["Code"] == "EDI01" ? rows[1] : rows[0];
        // Every column of the added row is first expected empty and then overlaid with the known
        // values. An unexpected value in an unlisted column fails, and so does a listed column
        // that the row lacks.
        QVariantMap expected;
        for (auto it = added.begin(); it != added.end(); ++it)
            expected[it.key()] = "";
        const QVariantMap values = {
            {"Code", c.newCode}, {"Name", c.name}, {"Program File", "VARDEN.EXE"}, {"Extra 1", c.code},
            {"Submitter ID 1", "SUB1"}, {"Submitter Password 1", "pw1"}, {"Transmission Mode", "Production"},
            {"Interchange_SenderID", c.isid}, {"Interchange_ReceiverID", c.irid},
            {"Application_Sender_Code", c.ascod}, {"Application_Receiver_Code", c.arcod},
            {"Data Phone", c.dataPhone}, {"FTPAddress", c.ftp}, {"Date Modified", "2026-03-04T05:06:07.000"},
            {"Code_Match", "0"}, {"Entity_Type", "0"}, {"Participating", "1"}, {"Filename ID", "0"},
            {"Maximum Transactions", "0"}, {"Date Created", "2026-03-04"}, {"Unique_Submission_Number", "0"}};
        for (auto it = values.begin(); it != values.end(); ++it)
            expected[it.key()] = it.value();
        EXPECT_EQ(added, expected);
    }
}

// The second call meets the row added by the first. That counts as nothing to do, not as a
// failure, so callers may repeat the call freely.
TEST_F(ReceiverPresetsTest, SetupReceiver5010TwiceAddsOneRowQuietly)
{
    practice.insert({{"Code", "EDI01"}});
    ReceiverPresets presets(practice.db, "TMHP", clock, testSettings());
    EXPECT_TRUE(presets.SetupReceiver5010("EDI01").written);
    const auto again = presets.SetupReceiver5010("EDI01");
    EXPECT_FALSE(again.written);
    EXPECT_EQ(again.error, "");
    EXPECT_EQ(practice.rows().size(), 2u);

    // Any other database error comes back as its message.
    practice.db.execute("DROP TABLE \"MWECR\"");
    // With the table gone both calls must report an error, so the quiet answer above is limited to
    // the row that already exists.
    EXPECT_FALSE(presets.SetupReceiver5010("EDI01").error.isEmpty());
    EXPECT_FALSE(presets.SetupReceiver("EDI01").error.isEmpty());
}

// Values the settings file marks as placeholders never reach a receiver row: the column keeps what
// it holds (a new 5010 row leaves it empty) and the result names the columns to fill in.
TEST_F(ReceiverPresetsTest, PlaceholderValuesAreNotWrittenButNamed)
{
    // "Placeholders" lists setting names, not columns, and applies to its own section. The marked
    // settings still have values, so a preset that ignored the mark would write them.
    testsupport::writeFile(dir.file("presets.ini"), "[AVAILITY]\r\nPlaceholders=InterchangeSenderID, InterchangeReceiverID\r\n"
                                                    "BBSPhone=(800)555-0125\r\nInterchangeSenderID=AV00000001\r\n"
                                                    "ApplicationSenderCode=AV12345678\r\nInterchangeReceiverID=000000002\r\n"
                                                    "[GATEWAYEDI]\r\nPlaceholders=ReceiverID5010\r\nReceiverID5010=000000004\r\n"
                                                    "SFTPHost=sftp.gw.test\r\n");
    const ReceiverPresetSettings settings = ReceiverPresetSettings::load(dir.file("presets.ini"));
    // The columns fed by placeholders start with recognisable values, so that keeping them can be
    // told from clearing them.
    practice.insert({{"Code", "EDI01"}, {"Interchange_SenderID", "KEEPISA"}, {"Interchange_ReceiverID", "KEEPIRID"},
                     {"Application_Receiver_Code", "OLDARCOD"}});

    const auto result = ReceiverPresets(practice.db, "AVAILITY", clock, settings).SetupReceiver("EDI01");
    EXPECT_TRUE(result.written);
    // Two marked settings give three columns, because InterchangeReceiverID feeds both the
    // interchange receiver ID and the application receiver code.
    EXPECT_EQ(result.placeholderColumns, (QStringList{"Interchange_SenderID", "Interchange_ReceiverID", "Application_Receiver_Code"}));
    EXPECT_TRUE(result.notice.contains("EDI01") && result.notice.contains("AVAILITY")
                && result.notice.contains("Interchange_SenderID, Interchange_ReceiverID, Application_Receiver_Code"))
        << result.notice.toStdString();
    QVariantMap row = practice.rows()[0];
    EXPECT_EQ(row["Interchange_SenderID"], "KEEPISA");
    EXPECT_EQ(row["Interchange_ReceiverID"], "KEEPIRID");
    EXPECT_EQ(row["Application_Receiver_Code"], "OLDARCOD");
    EXPECT_EQ(row["Application_Sender_Code"], "AV12345678");   // a real value is written
    EXPECT_EQ(row["Data Phone"], "(800)555-0125");
    EXPECT_EQ(row["Extra 1"], "AVAILITY");

    // The GatewayEDI interchange receiver ID is the placeholder followed by "000000": kept as well.
    const auto gateway = ReceiverPresets(practice.db, "GATEWAYEDI", clock, settings).SetupReceiver5010("EDI01");
    // An unusable ID does not stop the new row from being added; only the columns that depend on
    // it are left out and named.
    EXPECT_TRUE(gateway.written);
    EXPECT_EQ(gateway.placeholderColumns, (QStringList{"Interchange_ReceiverID", "Application_Receiver_Code"}));
    const auto rows = practice.rows();
    const QVariantMap &added = rows[0]["Code"] == "GWE50" ? rows[0] : rows[1];
    // EDI01 holds KEEPIRID at this point, so an empty column shows that the new row does not
    // inherit the source row's receiver ID.
    EXPECT_EQ(added["Interchange_ReceiverID"], "");
    EXPECT_EQ(added["FTPAddress"], "sftp.gw.test");
    // The notice names the added row, since that is where the columns have to be filled in.
    EXPECT_TRUE(gateway.notice.contains("GWE50"));

    // Without placeholders there is nothing to say.
    EXPECT_EQ(ReceiverPresets(practice.db, "ENS", clock, settings).SetupReceiver("EDI01").notice, "");
}

// Guards the data file itself: each preset must have the right form, agree with the phone table
// and be marked as a placeholder.
TEST(ReceiverPresetSettings, ShippedFileHasEveryPresetInItsForm)
{
    const ReceiverPresetSettings s = ReceiverPresetSettings::load(testsupport::sourceDir() + "/core/data/receiver-presets.ini");
    // After a failed load the checks below would say nothing about the file, so the test ends
    // here.
    ASSERT_EQ(s.error, "");
    const QString phone = R"(\(\d{3}\)\d{3}-\d{4})", av = R"(AV\d{8})", nine = R"(\d{9})", host = R"([A-Za-z0-9.-]+)";
    // The TMHP test ID must equal the production ID except for its last letter: the first twelve
    // characters are kept and "T" is added, so 777777777C21P would call for 777777777C21T.
    const std::pair<QString, QString> fields[] = {
        {s.careVuPhone, phone}, {s.availityPhone, phone}, {s.availitySenderId, av},
        {s.availityApplicationSenderCode, av}, {s.availityReceiverId, nine}, {s.gatewayEdi4010ReceiverId, nine},
        {s.gatewayEdi5010ReceiverId, nine}, {s.gatewayEdiSftpHost, host}, {s.realMedApplicationReceiverCode, R"(\d{2}-\d{7})"},
        {s.realMedFtpHost, host}, {s.zirMedSshFtpHost, host}, {s.tmhpProductionId, R"(\d{9}C21P)"},
        {s.tmhpTestId, s.tmhpProductionId.left(12) + "T"}, {s.ingenixReceiverId, nine}, {s.ingenixFtpHost, host},
        {s.practiceInsightFtpHost, host}, {s.emdeonReceiverId, nine}};
    // The anchors make the whole value match; without them a longer value containing the form
    // would pass.
    for (const auto &[value, form] : fields)
        EXPECT_TRUE(QRegularExpression("^" + form + "$").match(value).hasMatch()) << value.toStdString();
    // The bulletin-board numbers written into "Data Phone" are the ones the phone table recognises
    // at the next start.
    const auto phones = corvessa::BBSPhoneTable::load(testsupport::sourceDir() + "/core/routines/bbs-phones.ini");
    // The presets are written with brackets and a hyphen, so they go through AlphaNumOnly before
    // being compared with the table's numbers.
    EXPECT_EQ(x12::AlphaNumOnly(s.careVuPhone), phones.numberAt(corvessa::BBSPhoneTable::CareVuPosition));
    EXPECT_EQ(x12::AlphaNumOnly(s.availityPhone), phones.numberAt(corvessa::BBSPhoneTable::AvailityPosition));
    // Every shipped value is a placeholder and marked as one.
    for (const auto &[value, form] : fields)
        EXPECT_TRUE(s.isPlaceholder(value)) << value.toStdString();
    // The program finds the file beside itself.
    EXPECT_EQ(ReceiverPresetSettings::shipped().error, "");
}

}  // namespace
