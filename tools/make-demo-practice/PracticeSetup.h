#pragma once

#include "platform/db/Connection.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <vector>

namespace demo {

class SeededRandom;

// The practice-wide tables of the demo practice: options, practice and pay-to address, provider
// classes, providers, referring providers, facilities, insurance classes and carriers, procedure
// and diagnosis codes, legacy PINs, EDI identifier rules and the receivers. What the claims
// need of them comes back as a catalog.
struct PracticeCatalog {
    struct Provider {
        QString code;
        QString specialty;      // three-character specialty code
    };
    std::vector<Provider> providers;
    std::vector<QString> referringProviders;
    QString practiceName;
};

// Provider codes the claims refer to by role.
inline const QString FamilyDoctor = QStringLiteral("DR1");
inline const QString Internist = QStringLiteral("DR2");
inline const QString Pediatrician = QStringLiteral("DR3");
inline const QString OrthopedicSurgeon = QStringLiteral("DR4");
inline const QString Cardiologist = QStringLiteral("DR5");
inline const QString PhysicalTherapist = QStringLiteral("PT1");

// Facility codes (MWADD): the hospital, a second hospital, the reference laboratory (a purchased
// service provider) and the surgery centre.
inline const QString Hospital = QStringLiteral("H01");
inline const QString SecondHospital = QStringLiteral("H02");
inline const QString ReferenceLab = QStringLiteral("L01");
inline const QString SurgeryCenter = QStringLiteral("S01");

// EDI identifier rule numbers (MWEDI_ID "ID", data version 27 and later): practice rules from 1,
// provider rules from 10, facility rules from 30, referring-provider rules from 50.
inline constexpr int FirstPracticeRule = 1;
inline constexpr int FirstProviderRule = 10;
inline constexpr int FirstFacilityRule = 30;
inline constexpr int FirstReferringRule = 50;

PracticeCatalog writePracticeTables(platform::db::Connection &connection, SeededRandom &random, int dataVersion,
                                    const QDateTime &stamp);

}  // namespace demo
