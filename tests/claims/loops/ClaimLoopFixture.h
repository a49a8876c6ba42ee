#pragma once

#include "claims/builder/BuildState.h"
#include "claims/builder/ClaimOptions.h"
#include "core/data/TdmQuery.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "tests/support/TestSupport.h"

#include <QStringList>
#include <QVariantMap>

// A small practice with one claim ready to send (claim 1 of patient PAT1, who is her own insured,
// billed by provider PRV1 to Medicare INS01 with the commercial INS02 second), and a runner that
// writes the professional loops of one claim as the build would, for a primary or secondary run.
class ClaimLoopFixture {
public:
    explicit ClaimLoopFixture(int dataVersion = 28);

    // Inserts one row; columns not named stay null.
    void insert(const QString &table, const QVariantMap &values);
    // UPDATE table SET column = value WHERE every key of `where` equals its value.
    void set(const QString &table, const QVariantMap &values, const QVariantMap &where);
    // A charge of claim 1 (entry number `entry`) with the columns given on top of the defaults.
    void addCharge(int entry, const QVariantMap &columns = {});
    // Claim 1 made ready for its secondary carrier with a primary remittance row.
    // Claim 1 made ready for its secondary carrier: a primary remittance row (adjudicated
    // 2011-10-20, paid 60.00), the charge's allowed 80.00, the primary payment of -60.00 (entry 101)
    // and adjustments CO 45 20.00 and PR 2 20.00, so the line balances.
    void makeSecondary(const QVariantMap &remittance = {});
    // A primary insurance payment (type "I", who paid "1") applied to a charge.
    void addPrimaryPayment(int chargeEntry, int paymentEntry, const char *amount, const QDate &date);

    struct Output {
        QStringList segments;   // without the terminator
        QString errors;
        bool has(const QString &segment) const { return segments.contains(segment); }
        // The first segment beginning with `prefix`, empty when none does.
        QString first(const QString &prefix) const;
        QString text() const { return segments.join(QLatin1Char('~')); }
    };
    // Writes the billing provider's values and claim `claim` (every claim selected when 0).
    Output write(bool secondary = false, int claim = 0);

    testsupport::TempDir dir;
    // A copy of an empty practice database made once per test program (making the schema is slow).
    QString dictionaryPath;
    platform::db::Connection db;
    platform::FixedClock clock{QDateTime(QDate(2011, 10, 31), QTime(10, 0))};
    TdmQuery dm{clock};
    int dataVersion;
    ClaimOptions options = ClaimOptions::defaults();
    QString clearinghouse = QStringLiteral("GATEWAYEDI");
    QString contractorGatewayPhone;
    QString submitterId = QStringLiteral("SUB1");
    QString crossoverSubmitterId;
    bool groupBilling = false;
    bool sendOrderingProvider = false;
};

#include <functional>

// One case of a loop writer's table: the data it changes, then what the claim's loops must and must
// not write and which messages they must add (none when `errors` is empty).
struct LoopCase {
    const char *what;
    std::function<void(ClaimLoopFixture &)> setup;
    QStringList present;     // whole segments, without "~"
    QStringList absent;      // beginnings of segments that must not be written
    QStringList errors;      // texts the error list contains, each on a line of its own
    bool secondary = false;
    int dataVersion = 28;
};
// Runs every case on a fresh practice with one charge (entry 1) on claim 1.
void runLoopCases(std::initializer_list<LoopCase> cases);
