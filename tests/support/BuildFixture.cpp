#include "tests/support/BuildFixture.h"

#include "claims/SegmentBuilders.h"
#include "core/data/VerificationTables.h"
#include "platform/db/Query.h"
#include "x12/X12Elements.h"

#include <QDir>

#include <stdexcept>

namespace testsupport {

using namespace ansisegments;

namespace {

// Stands in for the billing-provider and claim loops: one NM1*85 per billing provider, one HL and one
// CLM per claim, with their verification rows.
class SmallLoops final : public LoopWriters {
public:
    SmallLoops(TdmQuery &dm, int failAtClaim) : dm_(dm), failAtClaim_(failAtClaim) {}

    void writeBillingProvider(BuildState &state, const CurrentRows &rows) override
    {
        state.write(MakeNM1("85", "2", rows.provider.text("Last Name"), "", "", "XX",
                            rows.provider.text("National Provider Identifier")));
        dm_.verify.AddCVverifyBat({rows.receiver.text("Code"), QStringLiteral("%1").arg(state.BatchNumber, 4, 10, QChar('0')),
                                   state.FileID, rows.payer.text("InsuranceCarrier"), rows.payer.text("Name"),
                                   state.PayerID, rows.payer.text("Type"), rows.provider.text("Code"),
                                   rows.provider.text("Last Name"), "", "", "Y", "", "", false});
    }

    void writeClaim(BuildState &state, const CurrentRows &rows, const Row &claim) override
    {
        if (claim.integer("Claim Number") == failAtClaim_)
            throw platform::db::Error(QStringLiteral("Column not found: Frequency_Type"));
        state.write(MakeHL(state.nextHierarchicalId(), state.billingProviderHL, "22", "0"));
        state.write(SegmentText("CLM").add(claim.text("Chart Number").toStdString())
                        .add(claim.text("Claim Number").toStdString()).finish());
        dm_.verify.AddCVVerify({rows.receiver.text("Code"), "", claim.text("Claim Number"), "11", "Y", "Y",
                                claim.text("Chart Number"), "", claim.text("Policy Number"), "", "A",
                                rows.payer.text("InsuranceCarrier"), rows.provider.text("Code")});
    }

private:
    TdmQuery &dm_;
    int failAtClaim_;
};

}  // namespace

BuildFixture::BuildFixture()
{
    run.ReceiverCode = QStringLiteral("EDI01");
    run.ClearinghouseCode = QStringLiteral("GATEWAYEDI");
    run.dataFolder = practice.dataFolder;
    run.medisoftDataVersion = 28;
    run.workingFolder = dir.path() + QStringLiteral("work/");
    run.ownTableFolder = practice.dataFolder + QStringLiteral("Tessaline/");
    QDir().mkpath(run.workingFolder);
    QDir().mkpath(run.ownTableFolder);
    practice.setDataVersion(28);
    practice.insert("MWPRA", {{"Practice Name", "Sunny Clinic"}, {"Phone", "(800)555-0100"}});
    practice.insert("MWINS", {{"Code", "INS01"}, {"Name", "Acme Health"}, {"Type", "Medicare"},
                              {"EMC Payor Number", "11111"}, {"PrimaryClaimsPayerID", "12345"},
                              {"SecondaryClaimsPayerID", "54321"}});
    practice.insert("MWINS", {{"Code", "INS02"}, {"Name", "Bay Mutual"}, {"Type", "Commercial"},
                              {"EMC Payor Number", "22222"}, {"PrimaryClaimsPayerID", "67890"}});
    practice.insert("MWPHY", {{"Code", "PRV1"}, {"Last Name", "SMITH"}, {"National Provider Identifier", "1234567893"}});
    practice.insert("MWPHY", {{"Code", "PRV2"}, {"Last Name", "JONES"}, {"National Provider Identifier", "1987654325"}});
    addReceiver(QStringLiteral("EDI01"), {{"Submitter ID 1", "SUB1"}, {"Extra 1", "RCV01"}, {"Contact", "Pat Lee"}});

    dm.connDatapath.openPractice(practice.dictionaryPath);
    dm.connCorvessa.openFolder(run.ownTableFolder);
    verificationtables::recreate(dm.connCorvessa);
}

void BuildFixture::addReceiver(const QString &code, const QVariantMap &columns, const QString &programFile)
{
    QVariantMap row{{"Code", code}, {"Name", "Receiver " + code}, {"Program File", programFile},
                    {"Transmission Mode", "Production"}};
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        row.insert(it.key(), it.value());
    practice.insert("MWECR", row);
}

void BuildFixture::setReceiver(const QString &code, const QString &column, const QVariant &value)
{
    execute(QStringLiteral("UPDATE \"MWECR\" SET %1 = :v WHERE \"Code\" = :c").arg(platform::db::quoteIdentifier(column)),
            {{":v", value}, {":c", code}});
}

void BuildFixture::execute(const QString &sql, const QVariantMap &values)
{
    platform::db::Query q(practice.db, sql);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
}

void BuildFixture::addClaim(int claim, const QString &chart, const QString &receiver, const QString &carrier,
                            const QString &provider, const QVariantMap &claimColumns)
{
    platform::db::Query existing(practice.db, QStringLiteral("SELECT 1 FROM \"MWPAT\" WHERE \"Chart Number\" = :c"));
    if (!existing.bind(":c", chart).exec().next()) {
        practice.insert("MWPAT", {{"Chart Number", chart}, {"Last Name", "DOE"}, {"First Name", chart}});
    }
    practice.insert("MWCAS", {{"Chart Number", chart}, {"Case Number", claim}, {"Insured #1", chart},
                              {"Insured #2", chart}, {"Policy Number #1", "POL" + chart}});
    QVariantMap row{{"Claim Number", claim}, {"Chart Number", chart}, {"Case Number", claim}, {"Provider", provider},
                    {"Insurance Carrier 1", carrier}, {"Claim Status 1", "1"}, {"Primary Billing Method", "E"},
                    {"EMC Receiver 1", receiver}, {"Date Created", QDate(2024, 2, claim % 28 + 1)}};
    for (auto it = claimColumns.cbegin(); it != claimColumns.cend(); ++it)
        row.insert(it.key(), it.value());
    practice.insert("MWCLA", row);
}

ClaimFileBuilder::Result BuildFixture::build(const QString &claimType, const QString &sequence, QStringList filters,
                                             const ClaimOptions &options)
{
    ClaimFileBuilder builder(dm, run, clock, QStringLiteral("4.0.0.0"), settings, loopWriters());
    NoBuildProgress progress;
    return builder.BuildAnsiFile({filters, run.ClearinghouseCode, claimType, sequence, false}, options, progress);
}

LoopWritersFactory BuildFixture::loopWriters()
{
    return [this](const BuildState &) -> std::unique_ptr<LoopWriters> {
        return std::make_unique<SmallLoops>(dm, failAtClaim);
    };
}

QList<int> BuildFixture::verifiedClaims()
{
    QList<int> out;
    platform::db::Query q(dm.connCorvessa, QStringLiteral("SELECT \"CLAIM\" FROM \"CVVerify\" ORDER BY \"CLAIM\""));
    q.exec();
    while (q.next())
        out << q.integer("CLAIM");
    return out;
}

QStringList BuildFixture::claimsNotSent()
{
    QStringList out;
    platform::db::Query q(dm.connCorvessa,
                          QStringLiteral(R"(SELECT "CLAIM", "REASON" FROM "CVVerifyNotSent" ORDER BY "CLAIM")"));
    q.exec();
    while (q.next())
        out << QStringLiteral("%1: %2").arg(q.integer("CLAIM")).arg(q.text("REASON"));
    return out;
}

QStringList BuildFixture::verifiedReceivers()
{
    QStringList out;
    platform::db::Query q(dm.connCorvessa, QStringLiteral("SELECT \"RECEIVER\" FROM \"CVVerifyRec\""));
    q.exec();
    while (q.next())
        out << q.text("RECEIVER");
    return out;
}

}  // namespace testsupport
