#pragma once

#include "claims/SegmentWriter.h"
#include "claims/builder/BuildState.h"
#include "claims/builder/LoopWriters.h"
#include "claims/loops/ProviderLoops.h"
#include "core/data/TdmQuery.h"
#include "platform/Clock.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <ostream>

// A small practice for the provider loops: the practice row, one receiver (also the run's own),
// one Medicare payer INS01 with its class, provider PRV1 (a person) of class 1 with a group NPI and
// a PIN row for INS01, referring provider R1, facility F1, verification tables with the row of
// claim 1, and a build state writing into memory. Tests change rows and options, call a builder, and read the segments and messages.
class ProviderLoopsFixture {
public:
    ProviderLoopsFixture();

    // Inserts one row into the practice database; columns not named stay null.
    void insert(const QString &table, const QVariantMap &values);
    // Sets columns of the rows of `table` whose `keyColumn` is `key`.
    void update(const QString &table, const QString &keyColumn, const QString &key, const QVariantMap &values);

    // The current rows as the claim selection reads them: the payer `carrier`, the provider `code`.
    CurrentRows rows(const QString &carrier = QStringLiteral("INS01"), const QString &provider = QStringLiteral("PRV1"));
    // Claim 1 with referring and supervising provider R1 and the given columns.
    static Row claim(const QVariantMap &columns = {});
    // A claim (or line) row holding just the given columns.
    static Row rowOf(const QVariantMap &columns);

    // The segments written so far, each without its terminator; then forgets them.
    QStringList segments();
    QStringList errors();
    // The verification rows written.
    QVariantMap batchRow();
    QVariantMap claimNpis();

    testsupport::TempDir dir;
    platform::FixedClock clock{QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))};
    TdmQuery dm{clock};
    QBuffer buffer;
    ansisegments::SegmentWriter writer{buffer};
    BuildState state;
    std::unique_ptr<ProviderLoops> loops;

private:
    Row selectRow(const QString &sql, const QVariantMap &values);
    // Kept for the life of the CurrentRows handed out.
    std::vector<std::unique_ptr<Row>> kept_;
};

// One case of a loop builder: what the case changes, the call, and the segments and messages expected.
struct LoopCase {
    std::string name;
    std::function<void(ProviderLoopsFixture &)> setup;
    std::function<void(ProviderLoopsFixture &)> run;
    QStringList segments;
    QStringList errors;
};

inline void PrintTo(const LoopCase &c, std::ostream *os) { *os << c.name; }

// Runs the case on a fresh fixture and compares segments and messages exactly.
void runLoopCase(const LoopCase &c);
