#pragma once

#include "core/data/RunValues.h"
#include "core/data/TdmQuery.h"
#include "platform/Clock.h"
#include "tests/support/PracticeFixture.h"
#include "tests/support/TestSupport.h"

// A practice and its own table folder with the verification tables of one claim build written
// directly, as the claim loops write them: one receiver in test mode, two batches and three claims.
//   batch 0001 (INS01, PRV1): claim 101, clean, charges 100.00 and 25.50 to insurance 1 (and 70.00 to
//       insurance 2, a payment and an adjustment); claim 102, every claim flag raised, one 40.00
//       charge with modifier Q8;
//   batch 0002 (INS02, PRV2): no signature on file, no NPIs; claim 201, whose only charge (55.00) is
//       billed to insurance 2.
class VerificationFixture {
public:
    // `build` false leaves the verification tables empty (a build that found no claims).
    explicit VerificationFixture(bool build = true);

    void addCharge(int claim, const QString &chart, const char *amount, bool insurance1, bool insurance2,
                   const QVariantMap &columns = {});

    testsupport::TempDir dir;
    testsupport::PracticeFixture practice{dir.path()};
    RunValues run;
    platform::FixedClock clock{QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))};
    TdmQuery dm{clock};

private:
    void writeBuild();
    int nextEntry_ = 1;
};
