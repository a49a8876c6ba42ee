#pragma once

#include <QStringList>

// The clearinghouses the user can choose in "Choose your receiver", in the order of its items. The
// Clearinghouse/EDI Vendor window finds its contact text by the item index, so the order is fixed.
inline const QStringList &receiverChoices()
{
    static const QStringList codes = {
        QStringLiteral("AVAILITY"),  QStringLiteral("CAREVU"),  QStringLiteral("ZIRMED"),
        QStringLiteral("GATEWAYEDI"), QStringLiteral("TRAILBLAZER"), QStringLiteral("ENS"),
        QStringLiteral("TMHP"),      QStringLiteral("P2PLINK"), QStringLiteral("UGSM"),
        QStringLiteral("AMGP_TX"),   QStringLiteral("GENERIC"), QStringLiteral("INGENIX"),
        QStringLiteral("PRACTICEINSIGHT"), QStringLiteral("EMDEON"), QStringLiteral("REALMED"),
    };
    return codes;
}
