#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// The user's claim filters, handed over as a list of exactly eleven texts in this order: chart
// number from, to; claim number from, to; provider code from, to; billing code from, to; date created
// from, to (as "mm/dd/yyyy"); batch number. An empty text sets no condition.
struct ClaimFilters {
    static constexpr int Count = 11;

    QString chartFrom, chartTo;
    std::optional<int> claimFrom, claimTo;
    QString providerFrom, providerTo;
    QString billingCodeFrom, billingCodeTo;
    std::optional<QDate> createdFrom, createdTo;
    std::optional<int> batch;

    // Reads the eleven texts. A list of any other length is a fault of the caller and throws
    // std::invalid_argument (selecting every claim instead would send what nobody asked for).
    // A claim number, batch or date that cannot be read throws FilterError with a message for the user.
    static ClaimFilters fromList(const QStringList &texts);
};

// A filter text that is not a whole number or not a date.
class FilterError : public std::runtime_error {
public:
    explicit FilterError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};
