/*
 * Looks up the number in a claim's status code in a fixed table and returns the English text,
 * which Era835Reader stores with each claim it reads.
 */
#include "remittance/era/ClaimStatusText.h"

#include <array>
#include <utility>

QString ClaimStatusText(const QString &claimStatus)
{
    static constexpr std::array<std::pair<int, const char *>, 17> descriptions{{
        {1, "Processed as Primary"},
        {2, "Processed as Secondary"},
        {3, "Processed as Tertiary"},
        {4, "Denied"},
        {5, "Pended"},
        {10, "Received not in Process"},
        {13, "Suspended"},
        {15, "Suspended Investigation wf"},
        {16, "Suspended return wm"},
        {17, "Suspended review pending"},
        {19, "Processed as Primary and Forwarded"},
        {20, "Processed as Secondary and Forwarded"},
        {21, "Processed as Tertiary and Forwarded"},
        {22, "Reversal of Prev Payment"},
        {23, "Not Our Claim Forwarded"},
        {25, "Predetermination Pricing"},
        {27, "Reviewed Not Advised"},
    }};
    bool ok = false;
    const int code = claimStatus.toInt(&ok);
    // Empty text is no number either, so it gives "Unknown" too, while a number missing from the
    // table, such as 6, runs through the loop to the empty text below.
    if (!ok)
        return QStringLiteral("Unknown");
    for (const auto &[number, text] : descriptions) {
        if (number == code)
            return QString::fromLatin1(text);
    }
    return QString();
}
