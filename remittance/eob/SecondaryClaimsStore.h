#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>

#include <vector>

// The claims waiting for electronic secondary billing (done as primary, ready as secondary, billed
// electronically to a receiver) and the change of their secondary status. Throws platform::db::Error.
class SecondaryClaimsStore {
public:
    enum class Order { ClaimNumber, ChartNumber };

    // The listed columns after "Claim Number", in order.
    static const QStringList &columns();

    struct Claim {
        int claim = 0;
        QString chart;
        QStringList cells;   // the columns() as text (dates as M/d/yyyy), empty for null
    };

    explicit SecondaryClaimsStore(platform::db::Connection &practice) : db_(practice) {}

    std::vector<Claim> claims(Order order);
    // Sets "Claim Status 2" of the claims with that number.
    void setSecondaryStatus(int claim, const QString &status);

private:
    platform::db::Connection &db_;
};
