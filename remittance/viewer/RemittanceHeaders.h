#pragma once

#include "remittance/viewer/EobsStore.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

// The list rows of the 835 transaction sets of a file: per set its payment (BPR), trace number (TRN),
// payer and payee (N1, REF*2U, REF*TJ), with the interchange (ISA13) and set (ST02) control numbers.
// A payment date that cannot be read is `today`; an amount that cannot be read is 0. A set that cannot
// become a row (no control number, no SE) is passed over with a problem; the other sets still count.
struct RemittanceHeaders {
    std::vector<EobRow> sets;   // in file order; fileName empty, flags false
    QStringList problems;       // for the user
    bool readable = true;       // false: the file is no X12 interchange (problems say why)

    static RemittanceHeaders read(const QByteArray &text, const QDate &today);
};
