#include "VerificationFixture.h"

#include "core/data/VerificationTables.h"

#include <QDir>

VerificationFixture::VerificationFixture(bool build)
{
    run.ReceiverCode = QStringLiteral("EDI01");
    run.ClearinghouseCode = QStringLiteral("GATEWAYEDI");
    run.medisoftDataVersion = 28;
    run.dataFolder = practice.dataFolder;
    run.ownTableFolder = practice.dataFolder + QStringLiteral("Tessaline/");
    QDir().mkpath(run.ownTableFolder);
    practice.insert("MWPRA", {{"Practice Name", "Sunny Clinic"}});
    dm.connDatapath.openPractice(practice.dictionaryPath);
    dm.connCorvessa.openFolder(run.ownTableFolder);
    verificationtables::recreate(dm.connCorvessa);
    if (build)
        writeBuild();
}

void VerificationFixture::addCharge(int claim, const QString &chart, const char *amount, bool insurance1, bool insurance2,
                                    const QVariantMap &columns)
{
    QVariantMap row{{"Entry Number", nextEntry_++}, {"Chart Number", chart}, {"Case Number", 1}, {"Claim Number", claim},
                    {"Transaction Type", "A"}, {"Date From", QDate(2024, 2, 1)}, {"Procedure Code", "99213"},
                    {"Amount", amount}, {"Units", 1}, {"Place of Service", "11"}, {"Type Of Service", "1"},
                    {"Insurance 1 Responsible", insurance1}, {"Insurance 2 Responsible", insurance2}};
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        row.insert(it.key(), it.value());
    practice.insert("MWTRN", row);
}

void VerificationFixture::writeBuild()
{
    VerifyTables &v = dm.verify;
    v.AddCVVerifyRec({"EDI01", "Gateway Clearing", "TEST", "000000042"});
    v.AddCVverifyBat({"EDI01", "0001", "0001", "INS01", "Acme Health", "12345", "Medicare", "PRV1", "John SMITH",
                      "LEG1", "GRP9", "Y", "1234567893", "1992753880", false});
    v.AddCVverifyBat({"EDI01", "0002", "0002", "INS02", "Bay Mutual", "67890", "Commercial", "PRV2", "Ann JONES",
                      "", "", "N", "", "", true});
    v.AddCVVerify({"EDI01", "0001", "101", "11", "Y", "Y", "AAA01", "DOE, JANE", "POL101", "GRP101", "A", "INS01", "PRV1"});
    v.updtCVVerifyNPI(VerifyTables::NpiColumn::Referring, "1111111112", 101);
    v.updtCVVerifyNPI(VerifyTables::NpiColumn::Facility, "2222222224", 101);
    v.AddCVVerify({"EDI01", "0001", "102", "11", "N", "I", "BBB02", "ROE, RICHARD", "POL102", "", "C", "INS01", "PRV1"});
    v.AddCVVerify({"EDI01", "0002", "201", "11", "Y", "Y", "CCC03", "POE, EDGAR", "POL201", "", "A", "INS02", "PRV2"});

    practice.insert("MWDIA", {{"Code 1", "250.00"}, {"Description", "DIABETES MELLITUS"}});
    practice.insert("MWDIA", {{"Code 1", "401.9"}, {"Description", "HYPERTENSION"}});
    practice.insert("MWADD", {{"Code", "F1"}, {"Name", "Main Street Surgery"}});
    practice.insert("MWRPH", {{"Code", "R1"}, {"First Name", "Rita"}, {"Last Name", "REFERS"}});
    practice.insert("MWRPH", {{"Code", "O1"}, {"First Name", "Otto"}, {"Last Name", "OTHER"}});
    for (const auto &[chart, birth] : {std::pair{"AAA01", QDate(1950, 6, 7)}, std::pair{"BBB02", QDate(1961, 1, 2)},
                                       std::pair{"CCC03", QDate(1970, 12, 31)}})
        practice.insert("MWPAT", {{"Chart Number", chart}, {"Date of Birth", birth}});

    practice.insert("MWCLA", {{"Claim Number", 101}, {"Chart Number", "AAA01"}, {"Case Number", 1},
                              {"Diagnosis Code 1", "250.00"}, {"Diagnosis Code 2", "401.9"}});
    practice.insert("MWCAS", {{"Chart Number", "AAA01"}, {"Case Number", 1}, {"Facility", "F1"},
                              {"Referring Provider", "R1"}, {"Other_Provider", "O1"}, {"Date Last Seen PCP", QDate(2024, 1, 2)}});
    addCharge(101, "AAA01", "100.00", true, false,
              {{"Diagnosis 1", true}, {"Diagnosis 2", true}, {"Diagnosis_5", true}, {"Modifier 1", "Q7"}});
    addCharge(101, "AAA01", "25.50", true, false, {{"Transaction Type", "B"}, {"Date From", QDate(2024, 2, 3)}});
    addCharge(101, "AAA01", "70.00", false, true);
    addCharge(101, "AAA01", "-50.00", true, false, {{"Transaction Type", "I"}});

    practice.insert("MWCLA", {{"Claim Number", 102}, {"Chart Number", "BBB02"}, {"Case Number", 1}});
    practice.insert("MWCAS", {{"Chart Number", "BBB02"}, {"Case Number", 1}, {"Facility", "F1"}, {"Referring Provider", "R1"}});
    addCharge(102, "BBB02", "40.00", true, false, {{"Modifier 1", "Q8"}, {"Modifier 2", "25"}});

    practice.insert("MWCLA", {{"Claim Number", 201}, {"Chart Number", "CCC03"}, {"Case Number", 1},
                              {"Diagnosis Code 1", "401.9"}});
    practice.insert("MWCAS", {{"Chart Number", "CCC03"}, {"Case Number", 1}});
    addCharge(201, "CCC03", "55.00", false, true);
}
