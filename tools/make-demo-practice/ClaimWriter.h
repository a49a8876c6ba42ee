#pragma once

#include "platform/Money.h"
#include "platform/db/Connection.h"
#include "tools/make-demo-practice/People.h"
#include "tools/make-demo-practice/TableWriter.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QVariantMap>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace demo {

// Patients, cases, claims and everything a claim carries, as plain data; ClaimWriter turns them
// into rows. Columns beyond the everyday ones go in the `extra` maps by their canonical names.

struct PatientData {
    QString chart;
    Person person;
    QDate birth;
    QString ssn;
    Address address;
    int raceFlag = 1;
    bool signatureOnFile = true;
    int entityType = 1;              // 2: the insured is an organisation
};

struct Policy {
    QString carrier;                 // MWINS "Code"
    QString insured;                 // chart number of the insured
    QString relationship;            // "Self", "Spouse", "Child", ...
    QString policyNumber;
    QString groupNumber;
};

struct CaseData {
    QString chart;
    int caseNumber = 0;
    Policy primary;
    std::optional<Policy> secondary;
    QString facility;
    QString referringProvider;
    bool crossover = false;          // policy 2 is a Medigap crossover
    QVariantMap extra;               // further MWCAS columns
};

// What the primary carrier made of a charge that it paid: the usual share (allowed amount less
// deductible and coinsurance, the rest written off), the whole charge, or nothing (denied).
enum class LineOutcome {
    Usual,
    PaidInFull,
    Denied,
};

struct ChargeData {
    QString procedure;               // MWPRO "Code 1"
    QStringList modifiers;           // up to four
    int units = 1;
    QString placeOfService = QStringLiteral("11");
    int diagnosisPointers = 1;       // bit n points at diagnosis n + 1
    QVariantMap extra;               // further MWTRN columns
    std::vector<QVariantMap> notes;  // MWTNT rows of the charge (data version 28 and later)
    LineOutcome outcome = LineOutcome::Usual;
};

enum class ClaimStage {
    ReadyPrimary,                    // "Claim Status 1" "1": ready to send to the primary carrier
    SentPrimary,                     // billed to the primary carrier, no answer yet
    ReadySecondary,                  // primary paid, ready to send to the secondary carrier
    Done,                            // primary paid, nothing left to bill
};

struct ClaimData {
    int claimNumber = 0;
    QString provider;
    QString receiver;                // "EMC Receiver 1" (and 2)
    QDate serviceDate;
    QDate created;
    QDate billed;                    // when billed to the primary carrier (stages past ReadyPrimary)
    QDate adjudicated;               // when the primary carrier paid (ReadySecondary, Done)
    platform::Money deductible;      // of the first charge, when paid
    bool adjudicationDateRecorded = true;   // MWERC "Adjudication Date" filled in
    QStringList diagnoses;           // up to eight; five to eight from data version 25
    QString facility;
    std::vector<ChargeData> charges;
    ClaimStage stage = ClaimStage::ReadyPrimary;
    QVariantMap extra;               // further MWCLA columns
};

class ClaimWriter {
public:
    ClaimWriter(platform::db::Connection &connection, int dataVersion, const QDateTime &stamp);
    ~ClaimWriter();

    int newCaseNumber() { return ++lastCase_; }
    int newClaimNumber() { return ++lastClaim_; }

    // The patient's balance and last payment come from the claims written before it.
    void writePatient(const PatientData &patient);
    void writeCase(const CaseData &caseData);
    // The claim, its charges and, by its stage, its billing notes, primary payment and write-offs
    // (applied to the charges through MWPAX) and the primary payer's results (MWERC, MWERT).
    void writeClaim(const CaseData &caseData, const ClaimData &claim);
    // A row of a table the everyday claims do not fill (MWUBF, MWCCD, MWCPD).
    void writeRow(const QString &table, const QVariantMap &values);
    // The deposits of the payments written; call once, after the last claim.
    void finish();

private:
    struct PatientMoney {
        platform::Money balance;
        platform::Money lastPayment;
        QDate lastPaymentDate;
    };
    struct Deposit {
        int entry = 0;
        QString carrier;
        QDate date;
        platform::Money amount;
    };
    struct LineResult {
        int entry = 0;
        platform::Money amount, paid, writeOff, deductible, coinsurance;
        QString writeOffReason = QStringLiteral("45");   // CARC of the write-off
    };

    TableWriter &writer(const QString &table);
    int depositFor(const QString &carrier, const QDate &date);
    LineResult writeCharge(const CaseData &caseData, const ClaimData &claim, const ChargeData &charge, bool first);
    void writePayment(const CaseData &caseData, const ClaimData &claim, const std::vector<LineResult> &lines);
    void writePrimaryResults(const ClaimData &claim, const CaseData &caseData, const std::vector<LineResult> &lines);
    void writeBillingNote(const CaseData &caseData, const ClaimData &claim);

    platform::db::Connection &connection_;
    int dataVersion_;
    QDateTime stamp_;
    int lastCase_ = 0;
    int lastClaim_ = 0;
    int lastEntry_ = 0;
    std::map<QString, std::unique_ptr<TableWriter>> writers_;
    QHash<QString, PatientMoney> patientMoney_;
    std::map<std::pair<QString, QDate>, Deposit> deposits_;
};

}  // namespace demo
