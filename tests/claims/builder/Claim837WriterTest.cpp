#include "tests/support/BuildFixture.h"
#include "tests/support/Golden.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>

using testsupport::BuildFixture;

namespace {

struct EnvelopeCase {
    const char *golden;          // tests/fixtures/claims/envelope/<golden>.837
    const char *claimType;
    const char *expectedName;    // the file name in the working folder
    std::function<void(BuildFixture &, ClaimOptions &)> setup;
};

void PrintTo(const EnvelopeCase &c, std::ostream *os) { *os << c.golden; }

void twoReceivers(BuildFixture &f)
{
    f.addReceiver("EDI02", {{"Submitter ID 2", "SUB2"}});
    f.addClaim(1, "AAA01", "EDI01");
    f.addClaim(2, "BBB01", "EDI01", "INS01", "PRV2");
    f.addClaim(3, "CCC01", "EDI01", "INS02", "PRV1");
    f.addClaim(4, "DDD01", "EDI02", "INS02", "PRV2");
    f.addClaim(5, "EEE01", "EDI02", "INS02", "PRV2");
}

void institutionalClaim(BuildFixture &f)
{
    f.addReceiver("UB1", {{"Extra 3", "UB04"}});
    f.addClaim(1, "AAA01", "UB1");
}

const EnvelopeCase kCases[] = {
    {"several-receivers", "P", "406550829.837", [](BuildFixture &f, ClaimOptions &) { twoReceivers(f); }},
    {"advanced-headers", "P", "406550829.837",
     [](BuildFixture &f, ClaimOptions &o) {
         f.addClaim(1, "AAA01", "EDI01");
         o.advancedHeaders = true;
         o.interchangeQualifier = "30";
         f.setReceiver("EDI01", "Interchange_SenderID", "ISASENDER");
         f.setReceiver("EDI01", "Interchange_ReceiverID", "ISARECEIVER");
         f.setReceiver("EDI01", "Application_Sender_Code", "GSSENDER");
         f.setReceiver("EDI01", "Application_Receiver_Code", "GSRECEIVER");
     }},
    {"availity", "P", "406550829.837",
     [](BuildFixture &f, ClaimOptions &) {
         f.addClaim(1, "AAA01", "EDI01");
         f.run.ClearinghouseCode = "AVAILITY";
     }},
    {"availity-institutional", "I", "506550829.837",
     [](BuildFixture &f, ClaimOptions &) {
         institutionalClaim(f);
         f.run.ClearinghouseCode = "AVAILITY";
         f.settings.submitterAccessId = "ACCESS7";
     }},
    {"tmhp-test", "P", "406550829.837",
     [](BuildFixture &f, ClaimOptions &) {
         f.addClaim(1, "AAA01", "EDI01");
         f.run.ClearinghouseCode = "TMHP";
         f.setReceiver("EDI01", "Transmission Mode", "Test");
     }},
    {"tmhp-production", "P", "406550829.837",
     [](BuildFixture &f, ClaimOptions &) {
         f.addClaim(1, "AAA01", "EDI01");
         f.run.ClearinghouseCode = "TMHP";
     }},
    {"p2plink", "P", "P2P9_P_20240305140709.837",
     [](BuildFixture &f, ClaimOptions &) {
         f.addClaim(1, "AAA01", "EDI01");
         f.run.ClearinghouseCode = "P2PLINK";
         f.setReceiver("EDI01", "Extra 2", "P2P9");
         f.setReceiver("EDI01", "Submitter ID 2", "P2PSUB");
     }},
    {"amgp-tx-test", "P", "CMPNM_837P_202403051407_T.837",
     [](BuildFixture &f, ClaimOptions &) {
         f.addClaim(1, "AAA01", "EDI01");
         f.setReceiver("EDI01", "Extra 1", "AMGP_TX");
         f.setReceiver("EDI01", "Transmission Mode", "Test");
     }},
    {"contractor-gateway", "P", "406550829.837",
     [](BuildFixture &f, ClaimOptions &) {
         f.addClaim(1, "AAA01", "EDI01");
         f.settings.contractorGatewayPhone = "8005550199";
         f.setReceiver("EDI01", "Data Phone", "(800)555-0199");
         f.setReceiver("EDI01", "Extra 2", "CG");
     }},
    {"contractor-gateway-institutional", "I", "506550829.837",
     [](BuildFixture &f, ClaimOptions &) {
         institutionalClaim(f);
         f.settings.contractorGatewayPhone = "8005550199";
         f.setReceiver("EDI01", "Data Phone", "(800)555-0199");
         f.setReceiver("EDI01", "Extra 2", "CG");
     }},
    {"zirmed-file-name", "P", "PRACTICE7_406550829.CLP",
     [](BuildFixture &f, ClaimOptions &) {
         f.addClaim(1, "AAA01", "EDI01");
         f.run.ClearinghouseCode = "ZIRMED";
         f.setReceiver("EDI01", "FileName", "PRACTICE7");
     }},
    {"zirmed-institutional", "I", "506550829.CLI",
     [](BuildFixture &f, ClaimOptions &) {
         institutionalClaim(f);
         f.run.ClearinghouseCode = "ZIRMED";
     }},
    {"thin-lower-case-active", "P", "406550829.837",   // "active" is not production
     [](BuildFixture &f, ClaimOptions &) {
         f.addClaim(1, "AAA01", "EDI01");
         f.run.ClearinghouseCode = "THIN";
         f.setReceiver("EDI01", "Transmission Mode", "active");
     }},
    {"emdeon", "P", "406550829.837",
     [](BuildFixture &f, ClaimOptions &) {
         f.addClaim(1, "AAA01", "EDI01");
         f.run.ClearinghouseCode = "EMDEON";
         f.setReceiver("EDI01", "Interchange_ReceiverID", "EMDEONRCV");
     }},
    {"no-payers", "P", "406550829.837", [](BuildFixture &, ClaimOptions &) {}},
};

class Claim837WriterTest : public ::testing::TestWithParam<EnvelopeCase> {};

TEST_P(Claim837WriterTest, WritesTheEnvelopeOfItsCase)
{
    const EnvelopeCase &c = GetParam();
    BuildFixture f;
    ClaimOptions options = ClaimOptions::defaults();
    c.setup(f, options);
    const ClaimFileBuilder::Result result = f.build(c.claimType, "P", BuildFixture::emptyFilters(), options);
    ASSERT_FALSE(result.failed) << result.errors.toStdString();
    EXPECT_EQ(QFileInfo(result.fileName).fileName(), QString::fromLatin1(c.expectedName));
    testsupport::ExpectGolden(QStringLiteral("claims/envelope/%1.837").arg(QLatin1String(c.golden)),
                              testsupport::readFile(result.fileName), '~');
}

INSTANTIATE_TEST_SUITE_P(Cases, Claim837WriterTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<EnvelopeCase> &info) {
                             QString name = QString::fromLatin1(info.param.golden);
                             return name.remove('-').toStdString();
                         });

// One row per interchange, batch and claim written; batches and claims share receiver, payer, provider.
TEST(Claim837Writer, RecordsEveryTransactionSetBatchAndClaim)
{
    BuildFixture f;
    twoReceivers(f);
    f.addReceiver("EDI03");   // no claims: no transaction set, no row
    ASSERT_FALSE(f.build().failed);
    EXPECT_EQ(f.verifiedReceivers(), QStringList({"EDI01", "EDI02"}));
    EXPECT_EQ(f.verifiedClaims(), QList<int>({1, 2, 3, 4, 5}));
    platform::db::Query rec(f.dm.connCorvessa, "SELECT DISTINCT \"FILECONTROL\", \"TESTPROD\" FROM \"CVVerifyRec\"");
    rec.exec();
    ASSERT_TRUE(rec.next());
    EXPECT_EQ(rec.text("FILECONTROL"), "406550829");
    EXPECT_EQ(rec.text("TESTPROD"), "Production");
    EXPECT_FALSE(rec.next());
    platform::db::Query orphans(f.dm.connCorvessa,
                                "SELECT COUNT(*) FROM \"CVVerify\" v WHERE NOT EXISTS (SELECT 1 FROM \"CVVerifyBat\" b "
                                "WHERE b.\"RECEIVER\" = v.\"RECEIVER\" AND b.\"INSURANCE\" = v.\"INSURANCE\" "
                                "AND b.\"PROVIDER\" = v.\"PROVIDER\")");
    orphans.exec().next();
    EXPECT_EQ(orphans.value(0).toInt(), 0);
    platform::db::Query batches(f.dm.connCorvessa, "SELECT \"RECEIVER\", \"BATCHID\", \"PAYOR\" FROM \"CVVerifyBat\" "
                                                   "ORDER BY \"RECEIVER\", \"INSURANCE\", \"PROVIDER\"");
    batches.exec();
    QStringList rows;
    while (batches.next())
        rows << batches.text("RECEIVER") + " " + batches.text("BATCHID") + " " + batches.text("PAYOR");
    EXPECT_EQ(rows, QStringList({"EDI01 0001 12345", "EDI01 0001 12345", "EDI01 0001 67890", "EDI02 0002 67890"}));
}

// A sender or receiver ID the interchange header cannot carry stops the build before a file is begun.
TEST(Claim837Writer, BuildsNoFileForAnIdTheHeaderCannotCarry)
{
    const struct {
        const char *clearinghouse;
        const char *column;
        const char *value;
        const char *message;
    } cases[] = {
        // The single-file receiver that sends "Submitter ID 2".
        {"P2PLINK", "Submitter ID 2", "",
         "The receiver EDI01 has no \"Submitter ID 2\" to send as the sender ID of the claim file (ISA06)."},
        {"GATEWAYEDI", "Submitter ID 1", "",
         "The receiver EDI01 has no \"Submitter ID 1\" to send as the sender ID of the claim file (ISA06)."},
        {"GATEWAYEDI", "Submitter ID 1", "SUBMITTER012345X",
         "The receiver EDI01 has the sender ID \"SUBMITTER012345X\" in \"Submitter ID 1\", longer than the 15 "
         "characters of the claim file's ISA06."},
        {"GATEWAYEDI", "Extra 1", "RECEIVER0123456X",
         "The receiver EDI01 has the interchange receiver ID \"RECEIVER0123456X\", longer than the 15 characters of "
         "the claim file's ISA08."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        BuildFixture f;
        f.addClaim(1, "AAA01", "EDI01");
        f.run.ClearinghouseCode = QString::fromLatin1(c.clearinghouse);
        f.setReceiver("EDI01", QString::fromLatin1(c.column), QString::fromLatin1(c.value));
        const ClaimFileBuilder::Result result = f.build();
        EXPECT_TRUE(result.failed);
        EXPECT_EQ(result.errors, QString::fromLatin1(c.message) + QLatin1Char('\n'));
        EXPECT_EQ(QDir(f.run.workingFolder).entryList(QDir::Files), QStringList());
    }
}

// A receiver with more than 5,000 claims goes on in a second transaction set, which opens with its
// billing provider again; each set counts its own segments and HL levels, and GE counts the sets.
TEST(Claim837Writer, StartsANewTransactionSetAfter5000Claims)
{
    BuildFixture f;
    f.addClaim(1, "AAA01", "EDI01");
    f.execute(R"(WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < 5002)
                 INSERT INTO "MWCLA" ("Claim Number", "Chart Number", "Case Number", "Provider", "Insurance Carrier 1",
                                      "Claim Status 1", "Primary Billing Method", "EMC Receiver 1", "Date Created")
                 SELECT n.i, c."Chart Number", c."Case Number", c."Provider", c."Insurance Carrier 1", c."Claim Status 1",
                        c."Primary Billing Method", c."EMC Receiver 1", c."Date Created"
                 FROM n, "MWCLA" c WHERE c."Claim Number" = 1)");
    f.addClaim(5003, "BBB01", "EDI01", "INS01", "PRV2");
    const ClaimFileBuilder::Result result = f.build();
    ASSERT_FALSE(result.failed) << result.errors.toStdString();

    const QStringList segments = QString::fromLatin1(testsupport::readFile(result.fileName)).split(u'~', Qt::SkipEmptyParts);
    QList<int> claimsPerSet;
    QSet<QString> claims;
    int sets = 0, inSet = 0;
    for (int i = 0; i < segments.size(); ++i) {
        const QStringList e = segments[i].split(u'*');
        if (e[0] == QLatin1String("ST")) {
            ++sets;
            inSet = 0;
            claimsPerSet << 0;
            EXPECT_EQ(e[2], QStringLiteral("%1").arg(sets, 4, 10, QLatin1Char('0')));
            if (sets == 2) {   // the batch goes on under its billing provider
                EXPECT_EQ(segments.mid(i + 6, 3),
                          QStringList({"HL*1**20*1", "NM1*85*2*SMITH*****XX*1234567893", "HL*2*1*22*0"}));
            }
        }
        ++inSet;
        if (e[0] == QLatin1String("CLM")) {
            ++claimsPerSet.last();
            claims.insert(e[2]);
        }
        if (e[0] == QLatin1String("SE")) {
            EXPECT_EQ(e[1].toInt(), inSet);
            EXPECT_EQ(e[2], QStringLiteral("%1").arg(sets, 4, 10, QLatin1Char('0')));
        }
        if (e[0] == QLatin1String("GE")) {
            EXPECT_EQ(e[1], QString::number(sets));
        }
    }
    EXPECT_EQ(claimsPerSet, QList<int>({5000, 3}));
    EXPECT_EQ(claims.size(), 5003);
    EXPECT_EQ(f.verifiedReceivers(), QStringList({"EDI01"}));
}

}  // namespace
