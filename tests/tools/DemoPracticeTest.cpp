/*
 * Checks the generated demo practice: SQL invariants over two data layouts, the named charts and
 * receivers, repeatability from a seed, replacement, registration and the institutional share.
 * practices() makes two large practices on first use and keeps them for the whole run; the
 * parameterised fixture and several plain tests open them, so a test must only read them. Tests
 * that vary the options make small practices of their own in temporary folders. Rules are mostly
 * written as queries that count the rows breaking them, run through count() and expected to give
 * 0, with minimum counts beside them so that an empty table cannot pass.
 */
#include "platform/Registry.h"
#include "platform/db/Query.h"
#include "tests/support/TestSupport.h"
#include "tools/make-demo-practice/DemoPractice.h"
#include "tools/make-demo-practice/NamedCases.h"
#include "tools/make-demo-practice/UsIdentifiers.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <memory>

using platform::Money;
using platform::db::Connection;
using platform::db::Query;

namespace {

// The practices the invariant tests read: the newest data layout and one before identifier
// rules and extra diagnosis columns.
struct Practice {
    // Matched against the test parameter in DemoPracticeInvariants::SetUp.
    int dataVersion;
    // Owns the folder that path lies in, so it has to live as long as the practice is read. Held
    // by pointer, it stays where it is when the Practice moves into the vector.
    std::unique_ptr<testsupport::TempDir> dir;
    QString path;
};

// Makes the practices on the first call and returns the same list afterwards, since making them
// for every test would repeat the work. The list is static and lives until the program ends.
std::vector<Practice> &practices()
{
    static std::vector<Practice> list;
    if (list.empty()) {
        // The order matters: the plain tests take practices().front() and rely on it being version
        // 28.
        for (int version : {28, 24}) {
            // The path stays empty here because the options below need the folder first; it is
            // filled in once the practice is made.
            Practice p{version, std::make_unique<testsupport::TempDir>(), {}};
            demo::DemoPracticeOptions options;
            options.dataFolder = p.dir->path() + "DEMO";
            options.dataVersion = version;
            // Enough claims for the minimum counts the tests ask for, such as 100 ready claims.
            // With the fixed seed, every run reads the same data.
            options.claims = 400;
            options.seed = 11;
            p.path = demo::makeDemoPractice(options).databasePath;
            list.push_back(std::move(p));
        }
    }
    return list;
}

// Returns the first column of the first row as an integer, so it serves for a single stored value
// as well as for COUNT(*). No row gives -1, which fails a check for 0 instead of passing it.
int count(Connection &c, const char *sql)
{
    Query q(c, QString::fromUtf8(sql));
    q.exec();
    return q.next() ? q.value(0).toInt() : -1;
}

// Each TEST_P runs once per data version, on a connection of its own to the shared practice of
// that version.
class DemoPracticeInvariants : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        for (const Practice &p : practices()) {
            if (p.dataVersion == GetParam())
                db.openFile(p.path);
        }
        // A version that practices() does not make leaves the connection closed. The fatal failure
        // here then keeps the test body from running its queries on it.
        ASSERT_TRUE(db.isOpen());
    }
    Connection db;
};

}  // namespace

TEST(NpiCheckDigit, FollowsTheLuhnRuleOverThe80840Prefix)
{
    // Worked through: in 80840123456789 every second digit is doubled, starting with the last, and
    // the digits of the results are added. That gives 67, and 3 more reach the next multiple of
    // ten.
    EXPECT_EQ(demo::ids::npiCheckDigit("123456789"), 3);   // the published example NPI 1234567893
    EXPECT_TRUE(demo::ids::isValidNpi("1234567893"));
    // In order: a wrong check digit, nine digits, eleven digits, a letter in the check digit's
    // place, and nothing at all.
    for (const char *bad : {"1234567890", "123456789", "12345678931", "123456789X", ""})
        EXPECT_FALSE(demo::ids::isValidNpi(bad)) << bad;
}

TEST_P(DemoPracticeInvariants, EveryClaimHasWhatTheClaimBuilderJoins)
{
    const struct {
        const char *what;
        const char *violations;
    } checks[] = {
        {"claim without its case",
         R"(SELECT COUNT(*) FROM "MWCLA" cla WHERE NOT EXISTS (SELECT 1 FROM "MWCAS" cas
            WHERE cas."Chart Number" = cla."Chart Number" AND cas."Case Number" = cla."Case Number"))"},
        {"claim without its patient",
         R"(SELECT COUNT(*) FROM "MWCLA" cla WHERE NOT EXISTS (SELECT 1 FROM "MWPAT" pat WHERE pat."Chart Number" = cla."Chart Number"))"},
        {"case without its first insured",
         R"(SELECT COUNT(*) FROM "MWCAS" cas WHERE NOT EXISTS (SELECT 1 FROM "MWPAT" pat WHERE pat."Chart Number" = cas."Insured #1"))"},
        {"secondary claim without its second insured",
         R"(SELECT COUNT(*) FROM "MWCLA" cla JOIN "MWCAS" cas ON cas."Chart Number" = cla."Chart Number"
            AND cas."Case Number" = cla."Case Number" WHERE cla."Insurance Carrier 2" IS NOT NULL
            AND NOT EXISTS (SELECT 1 FROM "MWPAT" pat WHERE pat."Chart Number" = cas."Insured #2"))"},
        {"claim without its carriers",
         R"(SELECT COUNT(*) FROM "MWCLA" cla WHERE NOT EXISTS (SELECT 1 FROM "MWINS" ins WHERE ins."Code" = cla."Insurance Carrier 1")
            OR (cla."Insurance Carrier 2" IS NOT NULL AND NOT EXISTS (SELECT 1 FROM "MWINS" ins WHERE ins."Code" = cla."Insurance Carrier 2")))"},
        {"carrier without payer ID",
         R"(SELECT COUNT(*) FROM "MWINS" WHERE "EMC Payor Number" IS NULL OR "EMC Payor Number" = ''
            OR "PrimaryClaimsPayerID" IS NULL OR "PrimaryClaimsPayerID" = '')"},
        {"claim without its provider",
         R"(SELECT COUNT(*) FROM "MWCLA" cla WHERE NOT EXISTS (SELECT 1 FROM "MWPHY" phy WHERE phy."Code" = cla."Provider"))"},
        {"claim without a billable charge",
         R"(SELECT COUNT(*) FROM "MWCLA" cla WHERE NOT EXISTS (SELECT 1 FROM "MWTRN" trn WHERE trn."Claim Number" = cla."Claim Number"
            AND trn."Transaction Type" <= 'D' AND trn."Insurance 1 Responsible" = 1 AND trn."Amount" > 0))"},
        {"charge of another patient or case than its claim",
         R"(SELECT COUNT(*) FROM "MWTRN" trn JOIN "MWCLA" cla ON cla."Claim Number" = trn."Claim Number"
            WHERE trn."Chart Number" <> cla."Chart Number" OR trn."Case Number" <> cla."Case Number")"},
        {"claim diagnosis that is not a diagnosis code",
         R"(SELECT COUNT(*) FROM "MWCLA" cla WHERE cla."Diagnosis Code 1" IS NULL
            OR NOT EXISTS (SELECT 1 FROM "MWDIA" d WHERE d."Code 1" = cla."Diagnosis Code 1"))"},
        {"transaction code that is not a code of its type",
         R"(SELECT COUNT(*) FROM "MWTRN" trn WHERE NOT EXISTS (SELECT 1 FROM "MWPRO" pro
            WHERE pro."Code 1" = trn."Procedure Code" AND pro."Type" = trn."Transaction Type"))"},
        {"case facility or referring provider that does not exist",
         R"(SELECT COUNT(*) FROM "MWCAS" cas WHERE (cas."Facility" IS NOT NULL AND NOT EXISTS (SELECT 1 FROM "MWADD" a WHERE a."Code" = cas."Facility"))
            OR (cas."Referring Provider" IS NOT NULL AND NOT EXISTS (SELECT 1 FROM "MWRPH" r WHERE r."Code" = cas."Referring Provider")))"},
        {"ready claim that the program cannot send",
         R"(SELECT COUNT(*) FROM "MWCLA" cla WHERE cla."Claim Status 1" = '1' AND (cla."Primary Billing Method" <> 'E'
            OR NOT EXISTS (SELECT 1 FROM "MWECR" ecr WHERE ecr."Code" = cla."EMC Receiver 1" AND ecr."Program File" = 'QUILLON.EXE')))"},
        {"secondary claim ready without the primary payer's results",
         R"(SELECT COUNT(*) FROM "MWCLA" cla WHERE cla."Claim Status 2" = '1' AND (cla."Claim Status 1" <> '6'
            OR cla."Secondary Billing Method" <> 'E' OR NOT EXISTS (SELECT 1 FROM "MWERC" erc
            WHERE erc."Chart Number" = cla."Chart Number" AND erc."Claim Number" = cla."Claim Number")))"},
        {"line result that is not for a charge of its claim",
         R"(SELECT COUNT(*) FROM "MWERT" ert WHERE NOT EXISTS (SELECT 1 FROM "MWTRN" trn WHERE trn."Entry Number" = ert."Entry Number"
            AND trn."Chart Number" = ert."Chart Number" AND trn."Claim Number" = ert."Claim Number" AND trn."Transaction Type" <= 'D'))"},
        {"application that does not link a payment to a charge of the same patient",
         R"(SELECT COUNT(*) FROM "MWPAX" pax WHERE NOT EXISTS (SELECT 1 FROM "MWTRN" chg JOIN "MWTRN" pay
            ON pay."Chart Number" = chg."Chart Number" WHERE chg."Entry Number" = pax."Charge Reference"
            AND pay."Entry Number" = pax."Payment Reference" AND chg."Transaction Type" <= 'H' AND pay."Transaction Type" >= 'I'))"},
        {"chart number longer than eight characters",
         R"(SELECT COUNT(*) FROM "MWPAT" WHERE LENGTH("Chart Number") > 8 OR LENGTH("Chart Number") = 0)"},
    };
    for (const auto &check : checks)
        EXPECT_EQ(count(db, check.violations), 0) << check.what;
    // The checks above would all pass on a practice without rows. These minimums make sure there
    // are ready primary claims, ready secondary claims and cases insured through someone other
    // than the patient.
    EXPECT_GE(count(db, R"(SELECT COUNT(*) FROM "MWCLA" WHERE "Claim Status 1" = '1')"), 100);
    EXPECT_GE(count(db, R"(SELECT COUNT(*) FROM "MWCLA" WHERE "Claim Status 2" = '1')"), 5);
    EXPECT_GE(count(db, R"(SELECT COUNT(*) FROM "MWCAS" WHERE "Insured #1" <> "Chart Number")"), 10);
}

TEST_P(DemoPracticeInvariants, MoneyAddsUp)
{
    // The claim total the claim builder computes equals the sum of its service lines.
    Query claims(db, R"(SELECT cla."Claim Number",
        (SELECT SUM("Amount") FROM "MWTRN" t WHERE t."Claim Number" = cla."Claim Number" AND t."Transaction Type" <= 'H'
         AND t."Insurance 1 Responsible" = 1) AS "total",
        (SELECT SUM("Amount") FROM "MWTRN" t WHERE t."Claim Number" = cla."Claim Number" AND t."Transaction Type" <= 'D'
         AND t."Insurance 1 Responsible" = 1) AS "lines"
        FROM "MWCLA" cla)");
    // The total takes types up to H and the lines only those up to D, so they agree only if the
    // types between add nothing. Lines of 80.00 and 45.00 with a type E row of 5.00 would give
    // 130.00 against 125.00 and fail.
    claims.exec();
    while (claims.next()) {
        EXPECT_EQ(claims.money("total"), claims.money("lines")) << claims.integer("Claim Number");
        EXPECT_GT(claims.money("total"), Money()) << claims.integer("Claim Number");
    }

    // What is applied to a charge is what the charge records as paid and adjusted; what a payment
    // or write-off applies is its own amount.
    QHash<int, Money> appliedToCharge, appliedFromPayment;
    Query pax(db, R"(SELECT "Charge Reference", "Payment Reference", "Payment Amount" FROM "MWPAX")");
    pax.exec();
    int applications = 0;
    while (pax.next()) {
        // The first use of an entry number inserts a default Money, and later applications add to
        // it. One payment can be spread over several charges and one charge can take several
        // payments, hence the two sums.
        appliedToCharge[pax.integer("Charge Reference")] += pax.money("Payment Amount");
        appliedFromPayment[pax.integer("Payment Reference")] += pax.money("Payment Amount");
        ++applications;
    }
    // Without enough applications the comparisons below would hardly test anything.
    EXPECT_GT(applications, 20);
    Query trn(db, R"(SELECT "Entry Number", "Transaction Type", "Amount", "Insurance 1 Amount Paid", "Adjustment Amount" FROM "MWTRN")");
    trn.exec();
    while (trn.next()) {
        const int entry = trn.integer("Entry Number");
        // Types E to H fall in neither branch and are not compared.
        if (trn.text("Transaction Type") <= "D") {
            // Example: a payment of -60.00 and a write-off of -15.00 applied to one charge sum to
            // -75.00, which must equal its paid amount plus its adjustment. value() gives a
            // default Money for a charge without applications, so such a charge must record
            // nothing paid or adjusted.
            EXPECT_EQ(appliedToCharge.value(entry), trn.money("Insurance 1 Amount Paid") + trn.money("Adjustment Amount")) << entry;
        } else if (trn.text("Transaction Type") >= "I") {
            // A payment has to be applied in full: any part left over makes the sums differ.
            EXPECT_EQ(appliedFromPayment.value(entry), trn.money("Amount")) << entry;
        }
    }

    // The primary payer's paid amount of a secondary claim is what its primary payments applied.
    Query erc(db, R"(SELECT erc."Claim Number", erc."Payer Amount Paid",
        (SELECT SUM(pax."Payment Amount") FROM "MWPAX" pax JOIN "MWTRN" chg ON chg."Entry Number" = pax."Charge Reference"
         JOIN "MWTRN" pay ON pay."Entry Number" = pax."Payment Reference"
         WHERE chg."Claim Number" = erc."Claim Number" AND pay."Transaction Type" = 'I' AND pax."Who Paid" = '1') AS "applied"
        FROM "MWERC" erc)");
    erc.exec();
    while (erc.next())
        EXPECT_EQ(erc.money("Payer Amount Paid"), -erc.money("applied")) << erc.integer("Claim Number");
}

TEST_P(DemoPracticeInvariants, IdentifiersStatesAndZipCodesAreValid)
{
    // Each query selects a single column, read below as value(0). MWEDI_ID has no rows in the
    // version 24 practice, so its query checks nothing there.
    const struct {
        const char *sql;
    } npis[] = {
        {R"(SELECT "National Provider Identifier" FROM "MWPHY")"},
        {R"(SELECT "National Provider Identifier" FROM "MWRPH")"},
        {R"(SELECT "National Provider Identifier" FROM "MWADD")"},
        {R"(SELECT "National Provider Identifier" FROM "MWPCL")"},
        {R"(SELECT "NPI" FROM "MWEDI_ID")"},
    };
    for (const auto &n : npis) {
        Query q(db, QString::fromUtf8(n.sql));
        q.exec();
        while (q.next()) {
            // The special case FACNONPI's facility has no NPI at all; every NPI given must be valid.
            if (q.value(0).isNull())
                continue;
            EXPECT_TRUE(demo::ids::isValidNpi(q.value(0).toString())) << n.sql << ": " << q.value(0).toString().toStdString();
        }
    }

    // The fifty states and DC. A blank state fails too.
    const QSet<QString> states = {"AL", "AK", "AZ", "AR", "CA", "CO", "CT", "DE", "DC", "FL", "GA", "HI", "ID", "IL", "IN", "IA", "KS",
                                  "KY", "LA", "ME", "MD", "MA", "MI", "MN", "MS", "MO", "MT", "NE", "NV", "NH", "NJ", "NM", "NY", "NC",
                                  "ND", "OH", "OK", "OR", "PA", "RI", "SC", "SD", "TN", "TX", "UT", "VT", "VA", "WA", "WV", "WI", "WY"};
    // Five or nine digits without a hyphen: 123456789 passes, 12345-6789 does not.
    const QRegularExpression zip(QStringLiteral("^(\\d{5}|\\d{9})$"));
    for (const char *table : {"MWPAT", "MWPHY", "MWRPH", "MWADD", "MWINS", "MWPRA", "MWBSP"}) {
        // A table name cannot be bound as a query parameter, so it is put into the text; the names
        // come only from the list above.
        Query q(db, QStringLiteral(R"(SELECT "State", "Zip Code" FROM "%1")").arg(table));
        q.exec();
        while (q.next()) {
            EXPECT_TRUE(states.contains(q.text("State"))) << table << ": " << q.text("State").toStdString();
            EXPECT_TRUE(zip.match(q.text("Zip Code")).hasMatch()) << table << ": " << q.text("Zip Code").toStdString();
        }
    }
}

TEST_P(DemoPracticeInvariants, DataVersionSelectsTheLayoutsFilled)
{
    const int version = GetParam();
    // Here count() returns the stored version number itself, not a number of rows.
    EXPECT_EQ(count(db, R"(SELECT "Data Version Number" FROM "MWOPT")"), version);
    // Both sides are booleans, so rows must be there when the version is high enough and must be
    // missing when it is not. For 28 the right side is true in all four checks, for 24 it is false
    // in all four.
    EXPECT_EQ(count(db, R"(SELECT COUNT(*) FROM "MWEDI_ID")") > 0, version >= 27);
    EXPECT_EQ(count(db, R"(SELECT COUNT(*) FROM "MWTNT")") > 0, version >= 28);
    EXPECT_EQ(count(db, R"(SELECT COUNT(*) FROM "MWTRN" WHERE "NDCCode" IS NOT NULL)") > 0, version >= 25);
    EXPECT_EQ(count(db, R"(SELECT COUNT(*) FROM "MWCLA" WHERE "Claim Note" IS NOT NULL)") > 0, version >= 28);
}

// These values must be versions that practices() makes; a new one has to be added in both places.
INSTANTIATE_TEST_SUITE_P(DataVersions, DemoPracticeInvariants, ::testing::Values(28, 24));

TEST(DemoPractice, NamedCasesAreUnderTheirChartNumbers)
{
    Connection db;
    db.openFile(practices().front().path);
    // Exactly one claim per chart: 0 means the case was not made, and 2 that an everyday patient
    // or a second claim took the same chart number.
    for (const demo::NamedCase &special : demo::namedCases()) {
        Query q(db, R"(SELECT COUNT(*) FROM "MWCLA" WHERE "Chart Number" = :chart)");
        q.bind(":chart", special.chart).exec();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 1) << special.chart.toStdString();
    }
    EXPECT_EQ(count(db, R"(SELECT COUNT(*) FROM "MWERC" WHERE "Chart Number" = 'SECOND01')"), 1);
    EXPECT_EQ(count(db, R"(SELECT COUNT(*) FROM "MWERT" WHERE "Chart Number" = 'SECOND01' AND "Group Code" = 'PR')"), 3);
    EXPECT_EQ(count(db, R"(SELECT COUNT(*) FROM "MWCAS" WHERE "Chart Number" = 'MEDIGAP1' AND "Policy #2 Crossover Claim" = 1)"), 1);
    // The UB row is followed through its claim to the receiver, so this also checks that the claim
    // goes to a UB04 receiver. A second claim or UB row for the case would raise the count above
    // 1.
    EXPECT_EQ(count(db, R"(SELECT COUNT(*) FROM "MWUBF" u JOIN "MWCLA" c ON c."Chart Number" = u."Chart Number"
                           AND c."Case Number" = u."Case Number" JOIN "MWECR" r ON r."Code" = c."EMC Receiver 1"
                           WHERE u."Chart Number" = 'INSTIT01' AND r."Extra 3" = 'UB04')"), 1);
    // The certificate row is matched by its case number, and the case gives the chart.
    EXPECT_EQ(count(db, R"(SELECT COUNT(*) FROM "MWCCD" d JOIN "MWCAS" c ON c."Case Number" = d."Case Number"
                           WHERE c."Chart Number" = 'AMBUL001' AND d."CVAMBCERT" = 1)"), 1);
    EXPECT_EQ(count(db, R"(SELECT COUNT(*) FROM "MWCPD" WHERE "Chart Number" = 'AMBUL001')"), 1);
    EXPECT_EQ(count(db, R"(SELECT COUNT(*) FROM "MWCAS" WHERE "Chart Number" = 'NOTES001' AND "EMC Notes" LIKE 'CN1:%')"), 1);
    // The 2 is the stored EntityType, since the query selects the column and counts nothing.
    EXPECT_EQ(count(db, R"(SELECT "EntityType" FROM "MWPAT" WHERE "Chart Number" = 'EMPLOYR1')"), 2);
}

TEST(DemoPractice, HasOneReceiverPerClearinghouseFamily)
{
    Connection db;
    db.openFile(practices().front().path);
    for (const char *family : {"AVAILITY", "CAREVU", "ZIRMED", "GATEWAYEDI", "TRAILBLAZER", "ENS", "TMHP", "P2PLINK", "UGSM", "AMGP_TX",
                               "GENERIC", "INGENIX", "PRACTICEINSIGHT", "EMDEON", "REALMED"}) {
        // A receiver counts only if it can be used: a submitter ID or transmission mode that is
        // NULL fails the <> '' comparison just as a blank one does.
        Query q(db, R"(SELECT COUNT(*) FROM "MWECR" WHERE "Extra 1" = :family AND "Program File" = 'QUILLON.EXE'
                       AND "Submitter ID 1" <> '' AND "Transmission Mode" <> '')");
        q.bind(":family", family).exec();
        ASSERT_TRUE(q.next());
        EXPECT_GE(q.value(0).toInt(), 1) << family;
    }
    // DEMO01 is the receiver other tests build claims for. Its blank Extra 3 puts it among the
    // professional receivers that share a file.
    Query demoRow(db, R"(SELECT "Extra 1", "Extra 3" FROM "MWECR" WHERE "Code" = 'DEMO01')");
    demoRow.exec();
    ASSERT_TRUE(demoRow.next());
    EXPECT_EQ(demoRow.text("Extra 1"), "AVAILITY");
    EXPECT_EQ(demoRow.text("Extra 3"), "");
}

// The claim file build groups this program's receivers by "Extra 3": every grouping is there, and
// ready claims go only to receivers that take professional claims.
TEST(DemoPractice, HasReceiversOfEveryGrouping)
{
    Connection db;
    db.openFile(practices().front().path);
    // The spellings are counted as distinct values, so 2 needs both UB04 and UB92; two UB04
    // receivers would count as 1. Extra 3 is compared in upper case, so lower case belongs to the
    // same grouping.
    const struct {
        const char *what;
        const char *sql;
        int atLeast;
    } groupings[] = {
        {"professional receivers sharing a file",
         R"(SELECT COUNT(*) FROM "MWECR" WHERE "Program File" = 'QUILLON.EXE' AND ("Extra 3" IS NULL OR "Extra 3" = ''))", 2},
        {"institutional receivers sharing a file, both spellings",
         R"(SELECT COUNT(DISTINCT UPPER("Extra 3")) FROM "MWECR" WHERE "Program File" = 'QUILLON.EXE'
            AND UPPER("Extra 3") IN ('UB04', 'UB92'))", 2},
        {"receivers with a file of their own",
         R"(SELECT COUNT(*) FROM "MWECR" WHERE "Program File" = 'QUILLON.EXE' AND UPPER("Extra 3") = 'SINGLE')", 5},
        {"an institutional receiver of another program",
         R"(SELECT COUNT(*) FROM "MWECR" WHERE "Program File" <> 'QUILLON.EXE' AND UPPER("Extra 3") = 'UB92')", 1},
        {"payers with a claims payer ID", R"(SELECT COUNT(*) FROM "MWINS" WHERE "PrimaryClaimsPayerID" <> '')", 3},
        {"providers with claims", R"(SELECT COUNT(DISTINCT "Provider") FROM "MWCLA")", 3},
    };
    for (const auto &g : groupings)
        EXPECT_GE(count(db, g.sql), g.atLeast) << g.what;
    // This covers every claim whose receiver exists, whatever its status.
    EXPECT_EQ(count(db, R"(SELECT COUNT(*) FROM "MWCLA" cla JOIN "MWECR" r ON r."Code" = cla."EMC Receiver 1"
                           WHERE r."Program File" <> 'QUILLON.EXE')"), 0);
    // Only UB92 is ruled out: the claim of INSTIT01 does go to a UB04 receiver.
    EXPECT_EQ(count(db, R"(SELECT COUNT(*) FROM "MWCLA" cla JOIN "MWECR" r ON r."Code" = cla."EMC Receiver 1"
                           WHERE UPPER(r."Extra 3") = 'UB92')"), 0);
}

TEST(DemoPractice, SameSeedMakesTheSameFile)
{
    testsupport::TempDir dir;
    // Makes a practice in a folder of its own and returns the whole database file, so the
    // comparison covers every byte and not just the rows.
    auto make = [&](const char *folder, std::uint64_t seed) {
        demo::DemoPracticeOptions options;
        options.dataFolder = dir.path() + folder;
        options.claims = 60;
        options.seed = seed;
        return testsupport::readFile(demo::makeDemoPractice(options).databasePath);
    };
    const QByteArray first = make("A", 7);
    // Two empty results would be equal, so the first is checked before it is compared.
    EXPECT_FALSE(first.isEmpty());
    // The folders differ on purpose: neither the path nor the time of making may find its way into
    // the file. Comparing inside EXPECT_TRUE keeps a failure from printing both files.
    EXPECT_TRUE(first == make("B", 7));
    // Shows that the seed is really used; a generator that ignored it would pass the line above.
    EXPECT_FALSE(first == make("C", 8));
}

TEST(DemoPractice, KeepsAnExistingPracticeUnlessAskedToReplaceIt)
{
    testsupport::TempDir dir;
    demo::DemoPracticeOptions options;
    // The trailing slash must not be doubled in the path checked below. Other tests leave it out,
    // and both forms are accepted.
    options.dataFolder = dir.path() + "DEMO/";
    options.claims = 5;
    const QString path = demo::makeDemoPractice(options).databasePath;
    EXPECT_EQ(path, dir.path() + "DEMO/MWDDF.ADD");
    const QByteArray before = testsupport::readFile(path);

    // Another seed gives other contents, so an overwrite would show in the bytes compared below.
    options.seed = 2;
    try {
        demo::makeDemoPractice(options);
        // Reached only when nothing was thrown. replace has not been set here, so this also checks
        // that its default is to keep the practice.
        FAIL() << "an existing practice was overwritten";
    } catch (const demo::DemoPracticeError &e) {
        EXPECT_NE(std::string(e.what()).find("already exists"), std::string::npos) << e.what();
    }
    // The refusal must come before anything is written to the existing file.
    EXPECT_TRUE(testsupport::readFile(path) == before);

    options.replace = true;
    demo::makeDemoPractice(options);
    // The seed is still 2, so different bytes show that the new practice took the old one's place.
    EXPECT_FALSE(testsupport::readFile(path) == before);
    // No partly written file may be left beside the database once the replacement is done.
    EXPECT_FALSE(QFile::exists(path + ".partial"));
}

TEST(DemoPractice, RegistersThePracticeForTheCurrentUser)
{
    // Declared before the registry object, which is therefore created and destroyed while the
    // isolated user is in place.
    testsupport::IsolatedUser user;
    platform::Registry registry;
    // Both folders are passed without a trailing slash and must be stored with one, as the next
    // checks expect.
    demo::registerDemoPractice(registry, user.home() + "Root/DEMO", user.home() + "Root", "DEMO01");
    const QString practice = user.home() + "Root/DEMO/";
    EXPECT_EQ(registry.readString("Software\\Medisoft", "Root Data Path"), user.home() + "Root/");
    EXPECT_EQ(registry.readString("Software\\Medisoft", "Current Practice"), practice);
    // The value is named by the full path of the database, so each practice keeps a receiver of
    // its own.
    EXPECT_EQ(registry.readString("Software\\Medisoft\\EMC Receiver", practice + "MWDDF.ADD"), "DEMO01");
}

TEST(DemoPractice, EverydayClaimsGoToTheInstitutionalReceiverByShare)
{
    // The special cases send six claims to DEMUB; the share moves everyday claims there, each with
    // the UB row of its case, and keeps the rest of the practice as it was.
    const struct {
        int percent;
        // The six special claims are there at any share; at 100 percent all 40 everyday claims
        // join them, which makes 46.
        int claimsAtDemub;
    } cases[] = {{0, 6}, {100, 6 + 40}};
    // -1 marks that no earlier round has been made to compare with.
    int claims = -1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.percent);
        // A new folder for each round, so the second practice does not meet the first and need
        // replace.
        testsupport::TempDir dir;
        demo::DemoPracticeOptions options;
        options.dataFolder = dir.path() + "DEMO/";
        options.claims = 40;
        options.institutionalPercent = c.percent;
        const demo::DemoPracticeSummary made = demo::makeDemoPractice(options);
        Connection db;
        db.openFile(made.databasePath);
        EXPECT_EQ(count(db, R"(SELECT COUNT(*) FROM "MWCLA" WHERE "EMC Receiver 1" = 'DEMUB')"), c.claimsAtDemub);
        // Looks for claims at DEMUB without a UB row for the same chart and case. The count above
        // would not notice a claim moved there without its row.
        EXPECT_EQ(count(db, R"(SELECT COUNT(*) FROM "MWCLA" c WHERE "EMC Receiver 1" = 'DEMUB' AND NOT EXISTS
                               (SELECT 1 FROM "MWUBF" u WHERE u."Chart Number" = c."Chart Number"
                                AND u."Case Number" = c."Case Number"))"), 0);
        // Compares with the round before: raising the share from 0 to 100 must redirect claims,
        // not add or drop any.
        if (claims >= 0) {
            EXPECT_EQ(made.claims, claims);
        }
        claims = made.claims;
    }
}
