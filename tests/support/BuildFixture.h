#pragma once

#include "claims/builder/ClaimFileBuilder.h"
#include "claims/builder/ClaimFilters.h"
#include "core/data/TdmQuery.h"
#include "tests/support/PracticeFixture.h"
#include "tests/support/TestSupport.h"

#include <QStringList>

namespace testsupport {

// A practice with receivers, payers, providers, patients and claims ready to send, its own table
// folder with fresh verification tables, and a build driver whose loop writers write one small
// segment per billing provider and claim and record their verification rows.
class BuildFixture {
public:
    BuildFixture();

    // A receiver row of this program (or of `programFile`).
    void addReceiver(const QString &code, const QVariantMap &columns = {},
                     const QString &programFile = QStringLiteral("QUILLON.EXE"));
    void setReceiver(const QString &code, const QString &column, const QVariant &value);
    // A claim of patient `chart` (made when missing) with its case; status 1 "1" (ready), billed
    // electronically to `receiver` through `carrier` by `provider`.
    void addClaim(int claim, const QString &chart, const QString &receiver, const QString &carrier = QStringLiteral("INS01"),
                  const QString &provider = QStringLiteral("PRV1"), const QVariantMap &claimColumns = {});
    void execute(const QString &sql, const QVariantMap &values = {});

    ClaimFileBuilder::Result build(const QString &claimType = QStringLiteral("P"),
                                   const QString &sequence = QStringLiteral("P"), QStringList filters = emptyFilters(),
                                   const ClaimOptions &options = ClaimOptions::defaults());
    // The small loop writers of the fixture.
    LoopWritersFactory loopWriters();
    static QStringList emptyFilters() { return QStringList(ClaimFilters::Count, QString()); }

    // The claim numbers in CVVerify, the receivers in CVVerifyRec, in order.
    QList<int> verifiedClaims();
    QStringList verifiedReceivers();
    // The claims not sent, as "<claim>: <reason>", in claim order.
    QStringList claimsNotSent();

    testsupport::TempDir dir;
    PracticeFixture practice{dir.path()};
    RunValues run;
    platform::FixedClock clock{QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 123))};
    TdmQuery dm{clock};
    BuildSettings settings;
    // Set to make the loop writers throw at the claim with this number.
    int failAtClaim = 0;
};

}  // namespace testsupport
