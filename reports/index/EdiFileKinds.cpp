#include "reports/index/EdiFileKinds.h"

#include "platform/FileRoutines.h"
#include "x12/ElementPositions.h"
#include "x12/SegmentReader.h"

namespace reportsindex {

const std::vector<ContentProbe> &contentProbes()
{
    // A 997 may carry a TA1 between its ISA and GS segments, which puts its ST on the fourth line.
    static const std::vector<ContentProbe> probes = {
        {"835", 3, false},
        {"270", 3, true},
        {"271", 3, true},
        {"997", 4, false},
        {"837", 3, true},
    };
    return probes;
}

const ContentProbe *probeContent(const QByteArray &text)
{
    constexpr int kSegmentsLooked = 4;
    std::vector<x12::Segment> first;
    x12::SegmentReader reader(std::string_view(text.constData(), std::size_t(text.size())));
    for (x12::Segment segment; int(first.size()) < kSegmentsLooked && reader.next(segment);)
        first.push_back(segment);
    for (const ContentProbe &probe : contentProbes()) {
        for (int n = 3; n <= probe.lastLine && n <= int(first.size()); ++n) {
            const x12::Segment &s = first[std::size_t(n - 1)];
            if (s.id() == "ST" && s.element(x12::st::Identifier) == probe.kind)
                return &probe;
        }
    }
    return nullptr;
}

QString kindOfName(const QString &upperName)
{
    const QString ext = platform::files::GetFileExt3(upperName);
    if (ext.isEmpty() && upperName.startsWith(QLatin1String("EPS")))
        return QStringLiteral("EPS");
    return ext;
}

QString nameWithKind(const QString &upperName, const QString &kind)
{
    if (upperName.size() >= 4 && upperName.at(upperName.size() - 4) == QLatin1Char('.'))
        return upperName.left(upperName.size() - 3) + kind;
    return upperName + QLatin1Char('.') + kind;
}

bool isErrorFileName(const QString &upperName)
{
    return upperName.startsWith(QLatin1String("ERROR."));
}

bool isIndexed(const QString &kind)
{
    static const QStringList kept = {"835", "270", "271", "PGP", "GPG", "ASC"};
    return !kept.contains(kind);
}

int typeOfKind(const QString &kind)
{
    static const QStringList transactions = {"837", "835", "XMT", "ARF", "EXT", "277", "TA1"};
    return transactions.contains(kind) ? TypeTransaction : TypeReport;
}

bool tracksEveryFile(const QString &clearinghouseCode)
{
    return clearinghouseCode == QLatin1String("AVAILITY") || clearinghouseCode == QLatin1String("CAREVU");
}

bool processedOnRegistration(const QString &clearinghouseCode, int type)
{
    return !tracksEveryFile(clearinghouseCode) || type == TypeTransaction;
}

}  // namespace reportsindex
