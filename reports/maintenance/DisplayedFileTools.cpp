/*
 * Free functions on the text shown in the reports window or on the file behind it. The position
 * and kind checks work only on what they are given, while the decryption step touches the disk: it
 * checks the displayed text, builds both paths and then copies. Its result is always a message for
 * the user, whether it worked or not.
 */
#include "reports/maintenance/DisplayedFileTools.h"

#include "reports/index/ReportFileMoves.h"
#include "reports/maintenance/ReportsFolderFiles.h"

#include <QDir>

namespace reportsmaintenance {

namespace {

bool startsSegment(const QString &line, const char *id, QChar separator)
{
    // The separator is part of the match, so "ST" finds "ST*837" but not "STC*A1".
    return line.startsWith(QLatin1String(id) + separator);
}

}  // namespace

QStringList AddSegmentPositions(const QStringList &lines)
{
    // The length check guarantees that the fourth character, the element separator of an ISA,
    // exists.
    if (lines.isEmpty() || !lines.first().startsWith(QLatin1String("ISA")) || lines.first().size() < 4)
        return lines;
    const QChar separator = lines.first().at(3);
    QStringList out;
    int set = 0;
    int position = 0;
    for (const QString &line : lines) {
        if (startsSegment(line, "ST", separator)) {
            position = 1;
            ++set;
        }
        const bool envelope = startsSegment(line, "ISA", separator) || startsSegment(line, "GS", separator)
                              || startsSegment(line, "GE", separator) || startsSegment(line, "IEA", separator);
        // ISA, GS, ST, BHT, SE, GE gives "1-1" on the ST, "1-2" on the BHT and "1-3" on the SE; a
        // following ST restarts at "2-1".
        out.append(envelope ? line : line + QStringLiteral("  %1-%2").arg(set).arg(position));
        ++position;
    }
    return out;
}

bool isX12Kind(const QString &ext)
{
    static const QStringList kinds = {"997", "837", "835", "277", "TA1", "270", "271"};
    return kinds.contains(ext);
}

bool qualifiesForStripCRLF(const QString &ext, const QString &firstDisplayedLine)
{
    return isX12Kind(ext) || (ext.isEmpty() && firstDisplayedLine.startsWith(QLatin1String("ISA")));
}

QString CopyForDecryption(const QString &displayedText, const QString &reportsFolder, const QString &fileName,
                          const QString &workingFolder)
{
    if (!displayedText.contains(QLatin1String("BEGIN PGP MESSAGE")))
        return QStringLiteral("This file does not appear to be a PGP Encrypted File");
    const QString from = reportPath(reportsFolder, fileName);
    const QString to = reportPath(workingFolder, fileName);
    QString error;
    // The checks run left to right, so nothing is copied without two paths and a working folder;
    // when an earlier check fails, error is still empty and the general message is used.
    if (from.isEmpty() || to.isEmpty() || !QDir().mkpath(workingFolder)
        || !reportsindex::copyReplacing(from, to, &error))
        return error.isEmpty() ? QStringLiteral("Unable to copy %1 to %2.").arg(fileName, workingFolder) : error;
    return QStringLiteral("Reopen the Post Transmit Window to view the decrypted file.");
}

}  // namespace reportsmaintenance
