/*
 * Finds claim blocks in a text report by looking for markers in each upper-cased line, then turns
 * the resulting rows into postings. readRows makes one pass: a patient line or the end line first
 * writes out the block before it, and only then is the line itself read for claim number, second
 * id, message text and date. planOf needs nothing but the rows and the report name.
 */
#include "reports/rejections/CareVuRejections.h"

#include <QSet>

#include <initializer_list>

namespace rejections::carevu {

namespace {

constexpr int ClaimNumberOffset = 7;   // after the start of "OTHER"
constexpr int IdWidth = 15;
constexpr int ResponseDateWidth = 15;  // characters kept after the start of "DATE", less one

bool holdsAny(const QString &u, std::initializer_list<const char *> markers)
{
    for (const char *marker : markers) {
        if (u.contains(QLatin1String(marker)))
            return true;
    }
    return false;
}

// Header and summary lines that are never part of a claim's messages.
const std::initializer_list<const char *> kNotMessages = {
    "SUBMITTER    ID:", "FILE ID:", "PROVIDER     ID:", "BATCH ID:", "TOTAL  CLAIMS:", "CLAIM REJECTS:",
    "R MSG-284", "R MSG-283", "R MSG-184", "R MSG-183", "R MSG-101", "-----------------", "(PAYER ID:",
    "PROVIDER NAME:"};
// Lines that start collecting a block's messages.
const std::initializer_list<const char *> kCollecting = {"R MSG",     "R MESSAGE", "I MSG",    "I MESSAGE",
                                                          "A MSG",     "A MESSAGE", "MESSAGE:", "REPRICED :"};
// Lines that are a message of their own (the rest continue the message before them).
const std::initializer_list<const char *> kMessages = {"R MSG",     "R MESSAGE", "I MSG", "I MESSAGE", "E MSG",
                                                        "E MESSAGE", "A MSG",     "A MESSAGE", "MESSAGE:"};

QString listText(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

QString withoutLeadingBlanks(const QString &text)
{
    qsizetype at = 0;
    while (at < text.size() && text.at(at).isSpace())
        ++at;
    return text.mid(at);
}

}  // namespace

bool isCareVuReport(const QStringList &lines)
{
    return !lines.isEmpty() && lines.first().contains(QLatin1String("CareVu"));
}

QString fileLine(const QString &reportName)
{
    return QStringLiteral(" RESPONSE FILE: ") + reportName;
}

QList<RejectionsStore::Row> readRows(const QStringList &lines, const QString &reportName)
{
    QList<RejectionsStore::Row> rows;
    QSet<QString> claimsSeen;
    bool inBlock = false, continuation = false, rejected = false;
    QString claimNumber, secondId, pending, responseDate;
    QStringList messages;

    for (const QString &line : lines) {
        const QString u = line.toUpper();
        const bool patientLine = u.contains(QLatin1String("PATIENT")) && u.contains(QLatin1String("PCN"));
        if (patientLine || u.contains(QLatin1String("END OF REPORT"))) {
            if (inBlock) {
                // The claim number stays set across blocks, so a block without its own still holds
                // the last one; claimsSeen keeps that from adding a second row.
                if (!claimNumber.isEmpty() && !claimsSeen.contains(claimNumber)) {
                    claimsSeen.insert(claimNumber);
                    QStringList text{responseDate, fileLine(reportName)};
                    text << messages << pending << QString();
                    rows.append({claimNumber, listText(text), rejected, secondId});
                }
                pending.clear();
                messages.clear();
            }
            continuation = false;
            inBlock = true;
            rejected = patientLine && u.contains(QLatin1String("REJECTED"));
        }
        // Skips the five letters of "OTHER" and two more characters: "OTHER: 4711" gives "4711".
        if (u.contains(QLatin1String("OTHER")) && u.contains(QLatin1String("REPRICED")))
            claimNumber = u.mid(u.indexOf(QLatin1String("OTHER")) + ClaimNumberOffset, IdWidth);
        claimNumber = claimNumber.trimmed();
        if (u.contains(QLatin1String("FIRST DOS:")) && u.contains(QLatin1String("MEDRECNO:"))
            && u.contains(QLatin1String("CHARGES:")))
            secondId = u.mid(u.indexOf(QLatin1String("MEDRECNO:")) + 9, IdWidth).trimmed();
        // The exclusions win over the markers: "R MSG-284" holds "R MSG" but is not collected.
        // After the first collecting line, the block's further lines count too, unless excluded.
        if (inBlock && !holdsAny(u, kNotMessages) && (continuation || holdsAny(u, kCollecting))) {
            if (u.contains(QLatin1String("REPRICED :"))) {
                // the repricing line carries no message
            } else if (holdsAny(u, kMessages)) {
                // pending belongs to the message before this one, so it has to go into the list
                // first; when that message had no continuation lines, it adds an empty line.
                if (continuation) {
                    messages.append(pending);
                    pending.clear();
                }
                messages.append(u.trimmed());
            } else {
                // Nothing is put between joined lines. Only leading blanks are cut, so blanks at
                // the end of a line are what keep the words apart.
                pending += withoutLeadingBlanks(u);
            }
            continuation = true;
        }
        // In "RESPONSE DATE: 01/02/2024" the word "DATE" starts at 9, so 9 + 1 + 15 = 25
        // characters are kept, which is the whole date.
        if (u.contains(QLatin1String("RESPONSE DATE: ")))
            responseDate = QLatin1Char(' ') + u.left(u.indexOf(QLatin1String("DATE")) + 1 + ResponseDateWidth)
                           + QLatin1Char(' ');
    }
    return rows;
}

RejectionPlan planOf(const QList<RejectionsStore::Row> &rows, const QString &reportName)
{
    RejectionPlan plan;
    for (const RejectionsStore::Row &row : rows) {
        const int claim = numberOf(row.claimNumber).value_or(0);
        if (claim <= 0)
            continue;
        // The empty chart makes the poster search by number alone. The marker is the same line
        // that readRows put into the message; the poster compares it trimmed, so its leading space
        // does not matter.
        plan.postings.append({claim, {}, row.rejected ? status::Rejected : QString(), row.message, fileLine(reportName)});
    }
    return plan;
}

}  // namespace rejections::carevu
