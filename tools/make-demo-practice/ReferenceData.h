#pragma once

#include "platform/Money.h"

#include <QString>

#include <vector>

// Fixed tables the demo practice draws from: places, names, diagnosis and procedure codes,
// insurance carriers and provider specialties. Real code sets (ICD-9-CM, CPT/HCPCS, places of
// service, taxonomy) so that claims built from the practice pass X12 837 4010A1 edits.
namespace demo::reference {

struct Place {
    QString city;
    QString state;
    QString zip;      // five digits
};
// Towns around the practice (most patients live there) and other cities across the states.
const std::vector<Place> &localPlaces();
const std::vector<Place> &otherPlaces();

const std::vector<QString> &lastNames();
const std::vector<QString> &maleFirstNames();
const std::vector<QString> &femaleFirstNames();
const std::vector<QString> &streetNames();
const std::vector<QString> &streetKinds();        // "St", "Ave", ...

struct Diagnosis {
    QString code;              // ICD-9-CM with its decimal point, as practices key them
    QString description;
};
const std::vector<Diagnosis> &diagnoses();        // everyday office diagnoses
const std::vector<Diagnosis> &externalCauses();   // E codes, for accident cases

// Kinds of procedure codes, to build plausible visits.
// `Institutional`: codes billed only on the special institutional claims, never on everyday claims.
enum class ProcedureKind { OfficeVisit, NewPatientVisit, Preventive, Test, Procedure, Drug, Hospital, Emergency, Ambulance, Institutional };

struct Procedure {
    QString code;
    QString description;
    platform::Money price;
    ProcedureKind kind;
    QString typeOfService;     // "1" medical, "2" surgery, "5" lab, "4" x-ray, "7" anesthesia, "9" other
    QString modifier;          // the modifier this code usually carries, or empty
    QString revenueCode;       // UB revenue code when the code is billed on an institutional claim
    platform::Money cost;      // cost of a purchased service, zero otherwise
};
const std::vector<Procedure> &procedures();
const Procedure &procedure(const QString &code);

// Payment and adjustment codes (MWPRO rows of the non-charge types).
struct PostingCode {
    QString code;
    QString type;              // "I", "P", "S", "T", "U", "V", "H"
    QString description;
};
const std::vector<PostingCode> &postingCodes();
inline const QString PaymentCode = QStringLiteral("INSPAY");
inline const QString WriteOffCode = QStringLiteral("INSWO");
inline const QString WithholdCode = QStringLiteral("INSWH");
inline const QString DeductibleCode = QStringLiteral("INSDED");
inline const QString TakebackCode = QStringLiteral("INSTB");
inline const QString BillingNoteCode = QStringLiteral("BILL");

struct InsuranceClass {
    QString id;
    QString name;
};
const std::vector<InsuranceClass> &insuranceClasses();

enum class CoverageKind { Medicare, Medigap, Medicaid, Commercial, Tricare, WorkersComp, Auto };

struct Carrier {
    QString code;
    QString name;
    QString planName;
    QString type;              // MWINS "Type": "Medicare", "Medicaid", "PPO", ...
    QString insuranceClass;    // MWINC "ID"
    QString payerId;           // five characters
    CoverageKind kind;
    int allowedPercent;        // share of the billed amount the carrier allows
    Place place;
    QString street;
};
const std::vector<Carrier> &carriers();
const Carrier &carrier(const QString &code);

struct Specialty {
    QString code;              // three characters
    QString taxonomy;          // ten characters
    QString title;
};
const std::vector<Specialty> &specialties();

}  // namespace demo::reference
