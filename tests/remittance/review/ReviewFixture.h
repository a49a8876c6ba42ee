#pragma once

#include "platform/db/Connection.h"
#include "remittance/era/Era835.h"
#include "tests/support/PracticeFixture.h"
#include "tests/support/TestSupport.h"

#include <QDate>
#include <QString>

#include <tuple>
#include <utility>
#include <vector>

// The claims of a remittance, as a test writes them. A remitted service line: date, procedure, payment, REF*6R entry (0: none), first modifier, its
// adjustments (group, reason, amount) and remarks (qualifier, code).
struct Line {
    QDate date;
    const char *procedure;
    const char *payment;
    int entry = 0;
    const char *mod1 = "";
    std::vector<std::tuple<const char *, const char *, const char *>> adjustments = {};
    std::vector<std::pair<const char *, const char *>> remarks = {};
};

struct Claim {
    const char *patientControl;
    const char *status;   // CLP02
    std::vector<Line> lines;
};

inline const QDate Mar2(2026, 3, 2), Mar3(2026, 3, 3), Mar4(2026, 3, 4), Mar5(2026, 3, 5), Mar9(2026, 3, 9);

// The remittance of these claims, with a header row; claims and lines numbered in order.
Era835Remittance remittanceOf(const std::vector<Claim> &claims);

// A small practice and one remittance's working tables for the review tests.
//
// Carriers (EMC Payor Number): ACME "11111" (write-off code "WO"), OTHER "22222", THIRD "33333",
// NOID (no payer identifier); ACME and OTHER share the PrimaryClaimsPayerID "P1". Patients SMITH000 and JONES000.
// Claims: 101 SMITH000 case 1, carriers ACME / OTHER / THIRD; 102 SMITH000 case 1, carriers OTHER /
// ACME; 201 JONES000 case 2, ACME.
// Charges (type A unless said): 1001 SMITH000 claim 101 2026-03-02 99213 100.00 (an adjustment of
// 20.00 by payer 1 already applied); 1002 claim 101 2026-03-02 85025 30.00 (a payment of 24.00 by payer
// 1 already applied, "Insurance 1 Paid"); 1003 claim 102 2026-03-09 99214 150.00; 1004 and 1005 claim
// 101 2026-03-04 97110 with "Modifier 1" GP and 59; 1006 JONES000 claim 201 2026-03-02 99213; 1007
// SMITH000 claim 101 2026-03-05 J3420 0.01; 1008 SMITH000 claim 101 2026-03-02 99212 of type Z.
// Default rules: CO-45 applies with code "WO" for ACME and "WO2" for OTHER.
struct ReviewFixture {
    ReviewFixture();

    // Writes the remittance into fresh working tables, stamped with `carrier`; its adjustment and
    // remark rule rows come from the pairs it carries, all flags off.
    void writeRemittance(const Era835Remittance &remittance, const QString &carrier);

    // One line per claim, line and line adjustment with its verdict.
    QString verdicts();

    testsupport::TempDir dir;
    testsupport::PracticeFixture practice;
    platform::db::Connection work, own;
};
