/*
 * Walks the segments of an 837 once and records, for each claim, its identifiers and its first and
 * last segment position. current gathers the claim being read; a copy goes into the map when the
 * next subscriber HL or the SE shows where it ended. The order of segments therefore matters: a
 * claim's REF and CLM are expected after its own subscriber HL.
 */
#include "reports/rejections/ClaimMap.h"

#include "x12/ElementPositions.h"
#include "x12/SegmentReader.h"

#include <vector>

namespace rejections {

namespace {

// Elements the map reads besides the shared ones.
constexpr int HlParent = 2;
constexpr int ClmPatientControl = 1;
constexpr int ChartLength = 8;

QString text(const std::string &element)
{
    return QString::fromLatin1(element.data(), qsizetype(element.size()));
}

}  // namespace

ClaimMap ClaimMap::read(const QByteArray &bytes)
{
    ClaimMap map;
    std::vector<x12::Segment> segments;
    x12::SegmentReader reader(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    for (x12::Segment segment; reader.next(segment);)
        segments.push_back(segment);
    // The size test comes first, so that segments[2] exists when it is read.
    if (segments.size() < 3 || segments[0].id() != "ISA" || segments[2].id() != "ST"
        || segments[2].element(x12::st::Identifier) != "837")
        return map;

    Claim current;
    QString topHl;
    int position = 0;
    const auto add = [&](int last) {
        Claim claim = current;
        claim.last = last;
        map.claims.append(claim);
    };
    for (const x12::Segment &segment : segments) {
        const std::string &id = segment.id();
        if (id == "ST") {
            position = 1;
            current = Claim{};
            current.setControlNumber = text(segment.element(x12::st::ControlNumber));
        } else if (id == "HL") {
            const QString hl = text(segment.element(x12::hl::Id));
            const QString parent = text(segment.element(HlParent));
            if (parent.isEmpty())
                topHl = hl;
            // A patient HL hangs below the subscriber, so its parent is not topHl and it stays
            // inside the claim. With one subscriber HL at position 8 and the next at 30, the first
            // claim gets 8 to 29.
            if (!parent.isEmpty() && parent == topHl) {
                // A subscriber opens the next claim; the first subscriber (HL 2) has none before it.
                if (hl != QLatin1String("2"))
                    add(position - 1);
                current.first = position;
            }
        } else if (id == "REF" && segment.element(x12::ref::Qualifier) == "EA") {
            current.claimNumber = text(segment.element(x12::ref::Value));
        } else if (id == "CLM") {
            current.chart = text(segment.element(ClmPatientControl)).left(ChartLength);
        } else if (id == "SE") {
            // The SE is not part of the last claim, which ends one position before it.
            add(position - 1);
        }
        // ST was set to 1, so the segment after it is 2.
        ++position;
    }
    return map;
}

QStringList ClaimMap::listing() const
{
    QStringList lines;
    for (const Claim &claim : claims) {
        lines.append(QStringLiteral("%1*%2*%3*%4*%5*")
                         .arg(claim.setControlNumber, claim.claimNumber, claim.chart)
                         .arg(claim.first)
                         .arg(claim.last)
                     + (claim.marked ? QStringLiteral("Y~") : QStringLiteral("*~")));
    }
    return lines;
}

}  // namespace rejections
