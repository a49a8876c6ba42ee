#pragma once

#include "platform/Money.h"
#include "reports/index/ReportsIndexHandoffs.h"

#include <QDate>
#include <QString>

#include <functional>

// What the conversion of earlier versions' 835 rows needs of the 835 list (the list's own store): the
// caller fills them in; a hook left empty is skipped.
struct RemittanceListHooks {
    // The flags an earlier version kept for one remittance it stored as XML, and the values that find
    // its rows in the 835 list.
    struct LegacyStatus {
        bool printed = false;
        bool recorded = false;
        bool applied = false;
        bool archived = false;
        QString interchangeControl;
        QString transactionSetControl;
        QDate paymentDate;
        platform::Money paymentAmount;
    };

    // Records an 835 in the 835 list and moves it into the list's folder, as on arrival.
    std::function<bool(const ReportsIndexHandoffs::Remittance &remittance, QString *error)> addRemittance;
    // Sets the flags on the list's rows whose interchange and transaction set control numbers, payment
    // amount and payment date match; returns the number of rows changed.
    std::function<int(const LegacyStatus &status)> updateStatus;
};
