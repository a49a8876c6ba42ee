#pragma once

#include "platform/db/Connection.h"
#include "tests/support/TestSupport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Small 835 files and the folders the 835 list works in: a reports folder (with its "835/"), the own
// table folder, a product folder with small ERA support tables and a practice with the carriers
// "ACME" and "BARE".
namespace fixture835 {

// One transaction set: control number, payer ID, trace number, payment and its claims' status codes
// (one claim of one line each, paid the payment split evenly).
struct Set {
    QString control;
    QString payerId = QStringLiteral("PAYER1");
    QString trace = QStringLiteral("CHK100");
    QString amount = QStringLiteral("100.00");
    QStringList claimStatuses = {QStringLiteral("1")};
    QString paymentDate = QStringLiteral("20240308");
    bool closed = true;   // false: the set ends without its SE
};

// An interchange (one segment a line) holding the sets.
QByteArray interchange(const QString &isa13, const std::vector<Set> &sets);

}  // namespace fixture835

class RemittanceFolders {
public:
    RemittanceFolders();

    QString reportsFolder() const { return dir.path() + QStringLiteral("reports/"); }
    QString remittanceFolder() const { return reportsFolder() + QStringLiteral("835/"); }
    // Writes an arriving file into the working folder and returns its path.
    QString arrive(const QString &name, const QByteArray &content);

    testsupport::TempDir dir;
    platform::db::Connection eobs, own, product, practice;
};
