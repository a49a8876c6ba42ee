#include "claims/loops/ClaimNotes.h"

#include "claims/SegmentBuilders.h"

#include <QRegularExpression>

using namespace ansisegments;

namespace claimnotes {

namespace {

// Note codes of the "@" lines, each four characters (the fourth a blank).
const QString kProfessionalClaimCodes = QStringLiteral(";ADD ;CER ;DCP ;DGN ;PMT ;TPO ;");
const QString kServiceLineCodes = QStringLiteral(";ADD ;DCP ;PMT ;TPO ;");
const QString kInstitutionalCodes =
    QStringLiteral(";ALG ;DCP ;DGN ;DME ;MED ;NTR ;ODT ;RHB ;RLH ;RNH ;SET ;SFM ;SPT ;UPI ;ADD ;");
const QString kThcicCode = QStringLiteral("UPI ");

// The first line that begins with `tag`, compared as typed or upper-cased; the line comes back the
// same way. Empty when there is none.
QString firstTagged(const QString &note, const QString &tag, bool upperCase)
{
    for (const QString &typed : Lines(note)) {
        const QString line = upperCase ? typed.toUpper() : typed;
        if (line.startsWith(tag))
            return line;
    }
    return {};
}

// The text after a tag cut at "*" into `count` elements; missing ones are empty, extra ones dropped.
QStringList elements(const QString &line, qsizetype tagLength, int count)
{
    QStringList parts = line.mid(tagLength).split(QLatin1Char('*'));
    while (parts.size() < count)
        parts << QString();
    return parts.mid(0, count);
}

// A note code is one of the list's entries.
bool isListed(const QString &code, const QString &list)
{
    return list.contains(QLatin1Char(';') + code + QLatin1Char(';'));
}

// The NTE of the first "@" line that names a listed code (or "@ " for additional information).
std::string firstNote(const QString &note, const QString &codes, bool thcic)
{
    for (const QString &typed : Lines(note)) {
        const QString line = typed.toUpper();
        if (line.size() <= 1 || !line.startsWith(QLatin1Char('@')))
            continue;
        const QString code = line.mid(1, 4);
        if (isListed(code, codes) || (thcic && code == kThcicCode))
            return MakeNTE(line.mid(1, 3), line.mid(5));
        if (line.at(1) == QLatin1Char(' '))
            return MakeNTE("ADD", line.mid(2));
    }
    return {};
}

}  // namespace

QStringList Lines(const QString &note)
{
    if (note.isEmpty())
        return {};
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return note.split(lineBreak);
}

std::string GetCN1(const QString &note)
{
    const QString line = firstTagged(note, QStringLiteral("CN1:"), false);
    if (line.isEmpty())
        return {};
    const QStringList e = elements(line, 4, 6);
    return MakeCN1(e[0], e[1], e[2], e[3], e[4], e[5]);
}

std::string GetK3(const QString &note)
{
    const QString line = firstTagged(note, QStringLiteral("K3: "), true);
    return line.isEmpty() ? std::string() : MakeK3(line.mid(4));
}

std::string GetNTE(const QString &note, const QString &loop, bool thcic)
{
    if (loop == QLatin1String("2300"))
        return firstNote(note, kProfessionalClaimCodes, thcic);
    if (loop == QLatin1String("2400"))
        return firstNote(note, kServiceLineCodes, thcic);
    return {};
}

std::string GetNTEi(const QString &note)
{
    return firstNote(note, kInstitutionalCodes, false);
}

std::string GetScriptNum(const QString &note)
{
    const QString line = firstTagged(note, QStringLiteral("@XZ "), true);
    return line.isEmpty() ? std::string() : MakeREF("XZ", line.mid(4, 30));
}

std::string GetCTP(const QString &note)
{
    const QString line = firstTagged(note, QStringLiteral("CTP:"), false);
    if (line.isEmpty())
        return {};
    const QStringList e = elements(line, 4, 5);
    return MakeCTP(e[2], e[3], e[4]);
}

Measurements GetMEA(const QString &note)
{
    Measurements result;
    for (const QString &line : Lines(note)) {
        if (!line.startsWith(QLatin1String("MEA:")))
            continue;
        const QStringList e = elements(line, 4, 3);
        if (e[2].isEmpty()) {
            ++result.incomplete;
            continue;
        }
        const std::string segment = MakeMEA(e[0], e[1], e[2]);
        if (!segment.empty())
            result.segments.push_back(segment);
    }
    return result;
}

QString MissingMea03Message(const QString &claimNumber)
{
    return QStringLiteral("Claim ") + claimNumber
           + QStringLiteral(" has a charge with a MEA segment that is missing a required element, MEA03.");
}

void WriteMEA(BuildState &state, const QString &note, const QString &claimNumber)
{
    const Measurements measurements = GetMEA(note);
    for (const std::string &segment : measurements.segments)
        state.write(segment);
    for (int i = 0; i < measurements.incomplete; ++i)
        state.addError(MissingMea03Message(claimNumber));
}

}  // namespace claimnotes
