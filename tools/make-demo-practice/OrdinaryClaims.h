#pragma once

#include "tools/make-demo-practice/ClaimWriter.h"
#include "tools/make-demo-practice/PracticeSetup.h"

#include <QDate>

#include <set>

namespace demo {

class SeededRandom;

// The everyday patients of the practice and their claims: office visits with tests, procedures
// and injections, some hospital and emergency visits and purchased lab work; adults, children
// insured by a parent and seniors on Medicare (some with a Medigap or Medicaid policy second);
// claims ready to send, sent, ready for the secondary carrier and paid.
class OrdinaryClaims {
public:
    OrdinaryClaims(ClaimWriter &writer, SeededRandom &random, ChartNumbers &charts, const PracticeCatalog &catalog,
                   const QDate &today, int dataVersion, int institutionalPercent = 0);

    // Writes patients until `claimCount` claims exist.
    void write(int claimCount);

private:
    enum class AgeGroup { Child, Adult, Senior };
    struct Coverage {
        Policy primary;
        std::optional<Policy> secondary;
        bool crossover = false;
    };

    PatientData makePatient(AgeGroup group, const QString &lastName = {}, const Address *address = nullptr);
    PatientData makeInsured(const PatientData &patient, bool spouse);
    Coverage makeCoverage(AgeGroup group, const PatientData &patient, std::vector<PatientData> &insureds);
    Policy commercialPolicy(const QString &insured, const QString &relationship);
    ClaimData makeClaim(AgeGroup group, const QDate &birth, bool firstVisit);
    void addOfficeLines(ClaimData &claim, AgeGroup group, const QDate &birth, bool firstVisit);
    QString providerFor(AgeGroup group);
    void chooseStage(ClaimData &claim, bool hasSecondary);
    // Bills the claim to the institutional receiver: revenue codes on its charges and the UB row
    // of its case (once per case).
    void makeInstitutional(const CaseData &c, ClaimData &claim);

    ClaimWriter &writer_;
    SeededRandom &random_;
    ChartNumbers &charts_;
    const PracticeCatalog &catalog_;
    QDate today_;
    int dataVersion_;
    std::vector<QString> otherReceivers_;
    int institutionalPercent_;
    std::set<int> casesWithUb_;
};

}  // namespace demo
