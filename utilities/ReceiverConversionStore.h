#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace platform::db {
class Connection;
}

// The EDI receiver assignments of the practice database: the receivers (MWECR), the insurance
// carriers (MWINS) and the statements that move carriers, claims and providers from one receiver to
// another. Each conversion runs in one transaction: it is done whole or not at all. Throws
// platform::db::Error.
class ReceiverConversionStore {
public:
    struct Receiver {
        QString code;
        QString name;
        QString programFile;
    };
    // Rows as text, with the column names as the table spells them.
    struct Rows {
        QStringList columns;
        QList<QStringList> rows;
    };

    explicit ReceiverConversionStore(platform::db::Connection &connection) : connection_(connection) {}

    // Code, Name and "Program File" of every receiver, by code.
    QList<Receiver> receivers() const;
    // Every column of every insurance carrier, by name.
    Rows insurances() const;
    // The codes of the carriers whose "EMC Payor Number" is `payerNumber`.
    QStringList carriersWithPayerNumber(const QString &payerNumber) const;

    // Everything that points at receiver `from` (carriers, the three receivers of each claim,
    // providers) is given receiver `to`.
    void convertReceiver(const QString &from, const QString &to);
    // The carriers and, for each, the claims that name it as carrier 1, 2 or 3 (that position's
    // receiver) are given receiver `to`.
    void convertCarriers(const QStringList &carrierCodes, const QString &to);

private:
    platform::db::Connection &connection_;
};
