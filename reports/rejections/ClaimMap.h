#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace rejections {

// The claims of a sent 837 with where each lies in its transaction set, so that an acknowledgment
// that names a transaction set and a segment position can be traced back to claims. Positions count
// the segments of a transaction set from its ST (position 1).
class ClaimMap {
public:
    struct Claim {
        QString setControlNumber;   // ST02
        QString claimNumber;        // REF02 of the claim's REF*EA
        QString chart;              // CLM01 characters 1-8
        int first = 0;              // position of the subscriber HL that opens the claim
        int last = 0;               // position of the claim's last segment
        bool marked = false;        // an acknowledgment reported a segment error inside it

        bool holds(const QString &set, int position) const
        {
            return set == setControlNumber && first <= position && position <= last;
        }
    };

    // MapANSI837: the claims of an 837 in any X12 layout. Only an interchange whose third segment is
    // ST*837 is mapped; any other text gives an empty map.
    static ClaimMap read(const QByteArray &text);

    QList<Claim> claims;

    // The map as its listing shows it: "ST02*claim*chart*first*last**~", "*Y~" at the end of a
    // marked claim.
    QStringList listing() const;
};

}  // namespace rejections
