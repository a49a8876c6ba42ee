#include "ProviderLoopsFixture.h"

#include "core/data/VerificationTables.h"
#include "platform/db/Query.h"

#include "tests/support/PracticeFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlField>
#include <QSqlRecord>

namespace {

// The rows every case starts from, written once into a practice database that each fixture copies.
void fillPractice(testsupport::PracticeFixture &practice)
{
    practice.setDataVersion(26);
    practice.insert("MWPRA", {{"Practice Name", "Sunny Clinic"}, {"Street 1", "1 Main St"}, {"City", "Springfield"},
                              {"State", "IL"}, {"Zip Code", "62701"}, {"Phone", "(217)555-0100"},
                              {"Federal Tax ID", "12-3456789"}, {"Extra 2", "261QP2300X"}});
    practice.insert("MWECR", {{"Code", "EDI01"}, {"Name", "Receiver EDI01"}, {"Contact", "Pat Lee"},
                              {"Extra 1", "RCV01"}, {"Extra 2", "RX2"}, {"Submitter ID 2", "SUB2"},
                              {"GroupPractice", true}, {"Program File", "QUILLON.EXE"}});
    practice.insert("MWINC", {{"ID", "C1"}, {"Class Name", "Medicare Class"}});
    practice.insert("MWINS", {{"Code", "INS01"}, {"Name", "Acme Health"}, {"Type", "Medicare"},
                              {"Insurance Class", "C1"}, {"EMC Payor Number", "11111"},
                              {"PrimaryClaimsPayerID", "12345"}, {"SecondaryClaimsPayerID", "54321"}});
    practice.insert("MWPCL", {{"ID", "1"}, {"National Provider Identifier", "1234567893"},
                              {"Class_Name", "Sunny Group"}, {"Description", "207Q00000X"}});
    practice.insert("MWPHY", {{"Code", "PRV1"}, {"Class", "1"}, {"Last Name", "SMITH"}, {"First Name", "JOHN"},
                              {"Middle Initial", "Q"}, {"National Provider Identifier", "1111111112"},
                              {"SSN or Fed Tax ID", "123-45-6789"}, {"Federal Tax ID Indicator", false},
                              {"EntityType", 1}, {"Taxonomy_Code", "207R00000X"}, {"Specialty", ""},
                              {"UPIN", "U123"}, {"License Number", "L456"}, {"Signature On File", true},
                              {"Street 1", "5 Oak St"}, {"City", "Springfield"}, {"State", "il"},
                              {"Zip Code", "627011234"}});
    practice.insert("MWPINS", {{"Provider Code", "PRV1"}, {"Insurance Code", "INS01"}, {"Type", "P"},
                               {"Pin Number", "P100"}, {"Group ID", "G200"}, {"Pin_Qualifier", "1C"},
                               {"Group_Qualifier", "1C"}});
    practice.insert("MWRPH", {{"Code", "R1"}, {"Last Name", "JONES"}, {"First Name", "ANN"}, {"Middle Initial", "B"},
                              {"National Provider Identifier", "2222222224"}, {"SSN or Fed Tax ID", "987-65-4321"},
                              {"Federal Tax ID Indicator", false}, {"Extra 2", "207Q00000X"}, {"UPIN", "RU1"},
                              {"License Number", "RL1"}, {"Medicare PIN", "RM1"}, {"Medicaid PIN", "RD1"},
                              {"Blue Cross/Shield PIN", "RB1"}, {"Commercial PIN", "RC1"}, {"Street 1", "7 Pine St"},
                              {"City", "Springfield"}, {"State", "IL"}, {"Zip Code", "62702"},
                              {"Phone", "(217)555-0111"}});
    practice.insert("MWADD", {{"Code", "F1"}, {"Name", "City Hospital"}, {"National Provider Identifier", "3333333336"},
                              {"Identifier", "123456789"}, {"ID", "1C-12345"}, {"Street 1", "9 Elm St"},
                              {"City", "Peoria"}, {"State", "IL"}, {"Zip Code", "61602"}});
}

QString templateDatabase()
{
    static testsupport::TempDir dir;
    static const QString path = [] {
        testsupport::PracticeFixture practice(dir.path());
        fillPractice(practice);
        practice.db.close();
        return practice.dictionaryPath;
    }();
    return path;
}

}  // namespace

ProviderLoopsFixture::ProviderLoopsFixture()
{
    const QString database = dir.path() + QStringLiteral("MWDDF.ADD");
    QFile::copy(templateDatabase(), database);
    const QString own = dir.path() + QStringLiteral("own/");
    QDir().mkpath(own);
    dm.connDatapath.openFile(database);
    dm.connCorvessa.openFolder(own);
    verificationtables::recreate(dm.connCorvessa);
    dm.verify.AddCVVerify({"EDI01", "0001", "1", "11", "Y", "Y", "CHART1", "", "", "", "A", "INS01", "PRV1"});

    buffer.open(QIODevice::ReadWrite);
    state.Claim837File = &writer;
    state.FCHouse = QStringLiteral("GATEWAYEDI");
    state.FClaimType = ClaimType::Professional;
    state.FClaimSeq = ClaimSequence::Primary;
    state.dataVersion = 26;
    state.options = ClaimOptions::defaults();
    state.options.npiOnly = false;
    state.BatchNumber = 3;
    state.FileID = QStringLiteral("F1");
    state.practiceOptions = selectRow(QStringLiteral(R"(SELECT * FROM "MWOPT")"), {});
    loops = std::make_unique<ProviderLoops>(dm);
}

void ProviderLoopsFixture::update(const QString &table, const QString &keyColumn, const QString &key,
                                  const QVariantMap &values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        platform::db::Query q(dm.connDatapath, QStringLiteral("UPDATE %1 SET %2 = :v WHERE %3 = :k")
                                               .arg(platform::db::quoteIdentifier(table),
                                                    platform::db::quoteIdentifier(it.key()),
                                                    platform::db::quoteIdentifier(keyColumn)));
        q.bind(QStringLiteral(":v"), it.value()).bind(QStringLiteral(":k"), key).exec();
    }
    if (table == QLatin1String("MWOPT"))
        state.practiceOptions = selectRow(QStringLiteral(R"(SELECT * FROM "MWOPT")"), {});
}

void ProviderLoopsFixture::insert(const QString &table, const QVariantMap &values)
{
    QStringList columns, params;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        columns << platform::db::quoteIdentifier(it.key());
        params << QStringLiteral(":p%1").arg(params.size());
    }
    platform::db::Query q(dm.connDatapath, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                               .arg(platform::db::quoteIdentifier(table), columns.join(QStringLiteral(", ")),
                                                    params.join(QStringLiteral(", "))));
    int i = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        q.bind(QStringLiteral(":p%1").arg(i++), it.value());
    q.exec();
}

Row ProviderLoopsFixture::selectRow(const QString &sql, const QVariantMap &values)
{
    platform::db::Query q(dm.connDatapath, sql);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    q.next();
    return Row::current(q);
}

CurrentRows ProviderLoopsFixture::rows(const QString &carrier, const QString &provider)
{
    auto keep = [this](Row row) -> const Row & {
        kept_.push_back(std::make_unique<Row>(std::move(row)));
        return *kept_.back();
    };
    const Row &receiver = keep(selectRow(QStringLiteral(R"(SELECT * FROM "MWECR" WHERE "Code" = 'EDI01')"), {}));
    const Row &practiceRow = keep(selectRow(QStringLiteral(R"(SELECT * FROM "MWPRA")"), {}));
    const Row &payer = keep(selectRow(
        QStringLiteral(R"(SELECT ins."Code" "InsuranceCarrier", ins.*, inc.* FROM "MWINS" ins )"
                       R"(LEFT OUTER JOIN "MWINC" inc ON ins."Insurance Class" = inc."ID" WHERE ins."Code" = :c)"),
        {{":c", carrier}}));
    const Row &providerRow = keep(selectRow(
        QStringLiteral(R"(SELECT phy."Code" "Provider", phy.*, mwpcl."National Provider Identifier" GroupNPI, )"
                       R"(mwpcl."Class_Name", mwpcl."Description" FROM "MWPHY" phy )"
                       R"(LEFT OUTER JOIN "MWPCL" mwpcl ON phy."Class" = mwpcl."ID" WHERE phy."Code" = :c)"),
        {{":c", provider}}));
    return CurrentRows{receiver, practiceRow, receiver, payer, providerRow};
}

Row ProviderLoopsFixture::rowOf(const QVariantMap &columns)
{
    QSqlRecord record;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        QSqlField field(it.key(), it.value().metaType());
        field.setValue(it.value());
        record.append(field);
    }
    return Row(record);
}

QStringList ProviderLoopsFixture::segments()
{
    QString text = QString::fromLatin1(buffer.data());
    buffer.buffer().clear();
    buffer.seek(0);
    QStringList out = text.split(QLatin1Char('~'), Qt::SkipEmptyParts);
    return out;
}

QStringList ProviderLoopsFixture::errors()
{
    state.beginWriting(QString());   // the end of the writing, as the envelope writer ends it
    return state.BuildErrors.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QVariantMap ProviderLoopsFixture::batchRow()
{
    platform::db::Query q(dm.connCorvessa, QStringLiteral(R"(SELECT * FROM "CVVerifyBat")"));
    q.exec();
    QVariantMap out;
    if (q.next()) {
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            out.insert(r.fieldName(i).toUpper(), r.value(i));
    }
    return out;
}

QVariantMap ProviderLoopsFixture::claimNpis()
{
    platform::db::Query q(dm.connCorvessa, QStringLiteral(R"(SELECT "REFNPI", "FACNPI" FROM "CVVerify")"));
    q.exec();
    q.next();
    return {{"REFNPI", q.record().value(0)}, {"FACNPI", q.record().value(1)}};
}

Row ProviderLoopsFixture::claim(const QVariantMap &columns)
{
    QVariantMap row{{"Claim Number", 1},           {"Chart Number", "PAT1"},    {"Referring Provider", "R1"},
                    {"Primary Care Provider", ""},
                    {"Supervising Provider", "R1"}, {"EPSDT", false},            {"Operating_Provider", ""},
                    {"Operating_Provider_Type", ""}, {"Other_Provider", ""}};
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        row.insert(it.key(), it.value());
    return rowOf(row);
}

void runLoopCase(const LoopCase &c)
{
    ProviderLoopsFixture f;
    if (c.setup)
        c.setup(f);
    c.run(f);
    EXPECT_EQ(f.segments(), c.segments);
    EXPECT_EQ(f.errors(), c.errors);
}
