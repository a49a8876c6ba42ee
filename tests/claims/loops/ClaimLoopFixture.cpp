#include "ClaimLoopFixture.h"

#include "claims/builder/ClaimSelection.h"
#include "claims/builder/ClaimStatements.h"
#include "core/data/VerificationTables.h"
#include "claims/loops/ClaimLoopWriters.h"
#include "platform/db/Query.h"

#include "tests/support/PracticeFixture.h"
#include "tools/make-demo-practice/SqlScript.h"

#include <QBuffer>
#include <QFile>
#include <QDir>

#include <gtest/gtest.h>

namespace {

// The empty practice database, made from the schema once.
const QString &emptyPractice()
{
    static testsupport::TempDir dir;
    static const QString path = [] {
        testsupport::PracticeFixture practice(dir.path());
        return practice.dictionaryPath;
    }();
    return path;
}

}  // namespace

ClaimLoopFixture::ClaimLoopFixture(int version) : dictionaryPath(dir.file(QStringLiteral("MWDDF.ADD"))), dataVersion(version)
{
    if (platform::db::Connection::server().isSet()) {
        testsupport::openNewPractice(db, dictionaryPath);
        demo::createPracticeSchema(db);
    } else {
        QFile::copy(emptyPractice(), dictionaryPath);
        db.openFile(dictionaryPath);
    }
    insert("MWOPT", {{"Data Version Number", version}});
    insert("MWECR", {{"Code", "EDI01"}, {"Name", "Receiver EDI01"}, {"Extra 1", "RCV01"}, {"Submitter ID 1", "SUB1"},
                     {"Program File", "QUILLON.EXE"}, {"Transmission Mode", "Production"}});
    insert("MWPRA", {{"Practice Name", "Sunny Clinic"}, {"Phone", "(800)555-0100"}});
    insert("MWINS", {{"Code", "INS01"}, {"Name", "Medicare Part B"}, {"Type", "Medicare"}, {"Plan Name", "PART B"},
                              {"Street 1", "PO Box 1"}, {"City", "Dallas"}, {"State", "tx"}, {"Zip Code", "75201"},
                              {"EMC Payor Number", "11111"}, {"PrimaryClaimsPayerID", "12345"},
                              {"SecondaryClaimsPayerID", "54321"}});
    insert("MWINS", {{"Code", "INS02"}, {"Name", "Bay Mutual"}, {"Type", "Commercial"}, {"Plan Name", "GOLD"},
                              {"EMC Payor Number", "22222"}, {"PrimaryClaimsPayerID", "67890"}});
    insert("MWPHY", {{"Code", "PRV1"}, {"Last Name", "SMITH"}, {"National Provider Identifier", "1234567893"}});
    insert("MWPAT", {{"Chart Number", "PAT1"}, {"Last Name", "DOE"}, {"First Name", "JANE"},
                              {"Street 1", "1 Main St"}, {"City", "Dallas"}, {"State", "TX"}, {"Zip Code", "75201"},
                              {"Country", "USA"}, {"Date of Birth", QDate(1950, 1, 2)}, {"Sex", "F"},
                              {"Signature On File", true}});
    insert("MWPAT", {{"Chart Number", "PAR1"}, {"Last Name", "DOE"}, {"First Name", "JOHN"},
                              {"Street 1", "1 Main St"}, {"City", "Dallas"}, {"State", "TX"}, {"Zip Code", "75201"},
                              {"Date of Birth", QDate(1948, 3, 4)}, {"Sex", "M"}});
    insert("MWCAS", {{"Chart Number", "PAT1"}, {"Case Number", 1}, {"Insured #1", "PAT1"},
                              {"Insured Relationship #1", "Self"}, {"Policy Number #1", "111A"},
                              {"Group Number #1", "G100"}, {"Insured #2", "PAT1"}, {"Insured Relationship #2", "Self"},
                              {"Policy Number #2", "222B"}, {"Accept Assignment #1", true}});
    insert("MWCLA", {{"Claim Number", 1}, {"Chart Number", "PAT1"}, {"Case Number", 1}, {"Provider", "PRV1"},
                              {"Insurance Carrier 1", "INS01"}, {"Insurance Carrier 2", "INS02"},
                              {"Claim Status 1", "1"}, {"Primary Billing Method", "E"}, {"EMC Receiver 1", "EDI01"},
                              {"Diagnosis Code 1", "250.00"}, {"Diagnosis Code 2", "401.9"}});
    insert("MWDIA", {{"Code 1", "250.00"}, {"Code 2", "E11.9"}, {"Code 3", "25000X"}});
    insert("MWDIA", {{"Code 1", "401.9"}, {"Code 2", "I10"}, {"Code 3", "4019X"}});
    insert("MWRPH", {{"Code", "R01"}, {"Last Name", "REFER"}, {"First Name", "RITA"},
                     {"National Provider Identifier", "1234567893"}, {"Street 1", "3 Oak St"}, {"City", "Dallas"},
                     {"State", "TX"}, {"Zip Code", "75203"}});
    insert("MWRPH", {{"Code", "S01"}, {"Last Name", "SUPER"}, {"First Name", "SAM"},
                     {"National Provider Identifier", "1987654325"}, {"Street 1", "3 Oak St"}, {"City", "Dallas"},
                     {"State", "TX"}, {"Zip Code", "75203"}});
    insert("MWPRO", {{"Code 1", "99213"}, {"Code 2", "99213A"}, {"Code 3", "X9921"}});
}

void ClaimLoopFixture::insert(const QString &table, const QVariantMap &values)
{
    QStringList columns, params;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        columns << platform::db::quoteIdentifier(it.key());
        params << QStringLiteral(":p%1").arg(params.size());
    }
    platform::db::Query q(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(platform::db::quoteIdentifier(table), columns.join(QStringLiteral(", ")),
                                       params.join(QStringLiteral(", "))));
    int n = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        q.bind(QStringLiteral(":p%1").arg(n++), it.value());
    q.exec();
}

void ClaimLoopFixture::set(const QString &table, const QVariantMap &values, const QVariantMap &where)
{
    QStringList sets, conditions;
    int n = 0;
    QVariantMap bound;
    for (auto it = values.cbegin(); it != values.cend(); ++it, ++n) {
        sets << platform::db::quoteIdentifier(it.key()) + QStringLiteral(" = :v%1").arg(n);
        bound.insert(QStringLiteral(":v%1").arg(n), it.value());
    }
    for (auto it = where.cbegin(); it != where.cend(); ++it, ++n) {
        conditions << platform::db::quoteIdentifier(it.key()) + QStringLiteral(" = :v%1").arg(n);
        bound.insert(QStringLiteral(":v%1").arg(n), it.value());
    }
    platform::db::Query q(db, QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                           .arg(platform::db::quoteIdentifier(table), sets.join(QStringLiteral(", ")),
                                                conditions.join(QStringLiteral(" AND "))));
    for (auto it = bound.cbegin(); it != bound.cend(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
}

void ClaimLoopFixture::addCharge(int entry, const QVariantMap &columns)
{
    QVariantMap row{{"Entry Number", entry}, {"Chart Number", "PAT1"}, {"Case Number", 1}, {"Claim Number", 1},
                    {"Date From", QDate(2011, 10, 3)}, {"Date To", QDate(2011, 10, 3)}, {"Transaction Type", "A"},
                    {"Procedure Code", "99213"}, {"Amount", "100.0000"}, {"Units", 1.0}, {"Place of Service", "11"},
                    {"Diagnosis 1", true}, {"Insurance 1 Responsible", true}, {"Insurance 2 Responsible", true},
                    {"Attending Provider", "PRV1"}};
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        row.insert(it.key(), it.value());
    insert("MWTRN", row);
}

void ClaimLoopFixture::makeSecondary(const QVariantMap &remittance)
{
    set("MWCLA", {{"Claim Status 1", "6"}, {"Claim Status 2", "1"}, {"Secondary Billing Method", "E"},
                  {"EMC Receiver 2", "EDI01"}, {"Insurance Carrier 1", "INS02"}, {"Insurance Carrier 2", "INS01"}},
        {{"Claim Number", 1}});
    set("MWCAS", {{"Insured #1", "PAT1"}, {"Policy Number #1", "222B"}, {"Group Number #1", "G200"},
                  {"Insured #2", "PAT1"}, {"Insured Relationship #2", "Self"}, {"Policy Number #2", "111A"}},
        {{"Chart Number", "PAT1"}});
    QVariantMap row{{"Chart Number", "PAT1"}, {"Claim Number", 1}, {"Adjudication Date", QDate(2011, 10, 20)},
                    {"Payer Amount Paid", "60.0000"}};
    for (auto it = remittance.cbegin(); it != remittance.cend(); ++it)
        row.insert(it.key(), it.value());
    insert("MWERC", row);
    // The primary payer allowed 80.00 of the 100.00 charge, paid 60.00 and left 20.00 coinsurance.
    set("MWTRN", {{"Allowed Amount", "80.0000"}}, {{"Entry Number", 1}});
    addPrimaryPayment(1, 101, "-60.0000", QDate(2011, 10, 18));
    insert("MWERT", {{"Entry Number", 1}, {"Chart Number", "PAT1"}, {"Claim Number", 1}, {"Group Code", "CO"},
                     {"Reason Code 1", "45"}, {"Amount 1", "20.0000"}});
    insert("MWERT", {{"Entry Number", 1}, {"Chart Number", "PAT1"}, {"Claim Number", 1}, {"Group Code", "PR"},
                     {"Reason Code 1", "2"}, {"Amount 1", "20.0000"}, {"Units 1", 1}});
}

void ClaimLoopFixture::addPrimaryPayment(int chargeEntry, int paymentEntry, const char *amount, const QDate &date)
{
    insert("MWTRN", {{"Entry Number", paymentEntry}, {"Chart Number", "PAT1"}, {"Case Number", 1},
                     {"Transaction Type", "I"}, {"Date From", date}, {"Amount", amount}});
    insert("MWPAX", {{"Charge Reference", chargeEntry}, {"Payment Reference", paymentEntry}, {"Payment Amount", amount},
                     {"Who Paid", "1"}});
}

QString ClaimLoopFixture::Output::first(const QString &prefix) const
{
    for (const QString &segment : segments) {
        if (segment.startsWith(prefix))
            return segment;
    }
    return {};
}

ClaimLoopFixture::Output ClaimLoopFixture::write(bool secondary, int claimNumber)
{
    if (!dm.connDatapath.isOpen())
        dm.connDatapath.openPractice(dictionaryPath);
    if (!dm.connCorvessa.isOpen()) {
        QDir().mkpath(dir.path() + QStringLiteral("own/"));
        dm.connCorvessa.openFolder(dir.path() + QStringLiteral("own/"));
        verificationtables::recreate(dm.connCorvessa);
    }

    ClaimSelection selection(dm.connDatapath, ClaimStatements::forDataVersion(dataVersion), BuildSettings());
    selection.setCustomDataSource(options.useAmbulance, options.ambulanceFromCase());
    ClaimSelection::Request request;
    request.filters = ClaimFilters::fromList(QStringList(ClaimFilters::Count, QString()));
    request.clearinghouse = clearinghouse;
    request.secondary = secondary;
    request.receiverCode = QStringLiteral("EDI01");
    selection.compose(request);

    BuildState state;
    state.FCHouse = clearinghouse;
    state.FClaimType = ClaimType::Professional;
    state.FClaimSeq = secondary ? ClaimSequence::Secondary : ClaimSequence::Primary;
    state.dataVersion = dataVersion;
    state.options = options;
    state.selection = &selection;
    state.dm = &dm;
    state.clock = &clock;
    state.submitterId = submitterId;
    state.contractorGatewayPhone = contractorGatewayPhone;
    state.crossoverSubmitterId = crossoverSubmitterId;
    platform::db::Query optionsRow = dm.receivers.qryOptions();
    optionsRow.next();
    state.practiceOptions = Row::current(optionsRow);

    platform::db::Query edi = dm.receivers.qryEDIReceiver(QStringLiteral("EDI01"));
    edi.next();
    const Row ediReceiver = Row::current(edi);
    platform::db::Query practiceQuery = dm.receivers.qryPractice();
    practiceQuery.next();
    const Row practiceRow = Row::current(practiceQuery);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ansisegments::SegmentWriter writer(buffer);
    state.Claim837File = &writer;
    ClaimLoopWriters loops(state, ProfessionalLoops);
    for (const Row &payer : selection.payers(QStringLiteral("EDI01"))) {
        state.PayerID = dataVersion >= 27 ? (secondary && !payer.text("SecondaryClaimsPayerID").isEmpty()
                                                 ? payer.text("SecondaryClaimsPayerID")
                                                 : payer.text("PrimaryClaimsPayerID"))
                                          : payer.text("EMC Payor Number");
        state.sendOrderingProvider = sendOrderingProvider;
        for (const Row &provider : selection.providers(payer.text("InsuranceCarrier"), QStringLiteral("EDI01"))) {
            const CurrentRows rows{ediReceiver, practiceRow, ediReceiver, payer, provider};
            state.BatchNumber = 1;
            state.billingProviderHL = state.nextHierarchicalId();
            state.GroupBilling = groupBilling;
            state.signatureOnFile = true;
            for (const Row &claim : selection.claims(payer.text("InsuranceCarrier"), provider.text("Provider"),
                                                     QStringLiteral("EDI01"))) {
                if (claimNumber == 0 || claim.integer("Claim Number") == claimNumber)
                    loops.writeClaim(state, rows, claim);
            }
        }
    }
    Output out;
    for (const QByteArray &segment : buffer.data().split('~')) {
        if (!segment.isEmpty())
            out.segments << QString::fromLatin1(segment);
    }
    state.beginWriting(QString());   // the end of the writing, as the envelope writer ends it
    out.errors = state.BuildErrors;
    return out;
}

void runLoopCases(std::initializer_list<LoopCase> cases)
{
    for (const LoopCase &c : cases) {
        SCOPED_TRACE(c.what);
        ClaimLoopFixture f(c.dataVersion);
        f.addCharge(1);
        if (c.secondary)
            f.makeSecondary();
        if (c.setup)
            c.setup(f);
        const ClaimLoopFixture::Output out = f.write(c.secondary);
        for (const QString &segment : c.present)
            EXPECT_TRUE(out.has(segment)) << "missing " << segment.toStdString() << "\nin " << out.text().toStdString();
        for (const QString &prefix : c.absent)
            EXPECT_TRUE(out.first(prefix).isEmpty()) << "unexpected " << out.first(prefix).toStdString();
        const QStringList lines = out.errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (c.errors.isEmpty()) {
            EXPECT_TRUE(out.errors.isEmpty()) << out.errors.toStdString();
        }
        for (const QString &error : c.errors)
            EXPECT_TRUE(lines.contains(error)) << "missing message " << error.toStdString() << "\nin "
                                               << out.errors.toStdString();
    }
}
