/*
 * Works out the remark beside each remittance in the list. One pass over the rows in ID order
 * indexes them by ID and by check number, and a second pass composes the texts from those indexes.
 * A duplicate gets only its reference to the earlier row; other rows can get up to two parts
 * joined by "; ". The indexes hold pointers into the caller's vector, so it must not change during
 * the call.
 */
#include "remittance/viewer/DuplicateNotes.h"

#include <QStringList>

#include <algorithm>

namespace {

QString shown(const QDate &date) { return date.toString(QStringLiteral("MM/dd/yyyy")); }

// Whether the row's payment is in the practice, in the list's words.
QString postingState(const EobRow &row)
{
    // Being posted is asked first, so a posted row reads "posted" even if it also carries an
    // undoneOn date.
    if (row.isPosted())
        return row.postedOn.isValid() ? QStringLiteral("posted ") + shown(row.postedOn) : QStringLiteral("posted");
    if (row.undoneOn.isValid())
        return QStringLiteral("posting undone ") + shown(row.undoneOn);
    return QStringLiteral("not posted");
}

QString duplicateOf(const EobRow &row, const QHash<int, const EobRow *> &byId)
{
    const EobRow *first = byId.value(row.duplicateOf);
    if (!first)
        return QStringLiteral("Duplicate of EOB %1 (no longer in the list)").arg(row.duplicateOf);
    QStringList about;
    if (first->receivedOn.isValid())
        about << QStringLiteral("received ") + shown(first->receivedOn);
    about << postingState(*first);
    return QStringLiteral("Duplicate of EOB %1 (%2)").arg(first->id).arg(about.join(QStringLiteral(", ")));
}

// "payer", "amount and payment date", …: how two payments under one trace number differ.
QString differences(const EobRow &a, const EobRow &b)
{
    QStringList parts;
    // Either identifier differing counts as one difference, so "payer" is never named twice.
    if (a.payerId != b.payerId || a.trn03 != b.trn03)
        parts << QStringLiteral("payer");
    if (a.paymentAmount != b.paymentAmount)
        parts << QStringLiteral("amount");
    if (a.paymentDate != b.paymentDate)
        parts << QStringLiteral("payment date");
    // One part stands as it is and none gives an empty text; three become "payer, amount and
    // payment date".
    if (parts.size() < 2)
        return parts.join(QString());
    const QString last = parts.takeLast();
    return parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

}  // namespace

QHash<int, QString> duplicateNotes(const std::vector<EobRow> &rows)
{
    QHash<int, const EobRow *> byId;
    QHash<QString, std::vector<const EobRow *>> byNumber;   // in ID order
    std::vector<const EobRow *> ordered;
    for (const EobRow &row : rows)
        ordered.push_back(&row);
    std::sort(ordered.begin(), ordered.end(), [](const EobRow *a, const EobRow *b) { return a->id < b->id; });
    for (const EobRow *row : ordered) {
        byId.insert(row->id, row);
        // Rows without a number stay out, or they would all seem to share one; looking up an empty
        // number below then finds nothing.
        if (!row->checkEftNumber.isEmpty())
            byNumber[row->checkEftNumber].push_back(row);
    }

    QHash<int, QString> notes;
    for (const EobRow *row : ordered) {
        if (row->duplicateOf != 0) {
            notes.insert(row->id, duplicateOf(*row, byId));
            continue;
        }
        QStringList said;
        QStringList repeats;
        const EobRow *sameNumber = nullptr;
        // With 12, its duplicate 15, and 18 under the same number but for another amount, row 12
        // reads "Received again as EOB 15; Same check number as EOB 18, different amount — not a
        // duplicate". All repeats are listed, but only the lowest-numbered differing row.
        for (const EobRow *other : byNumber.value(row->checkEftNumber)) {
            if (other->duplicateOf == row->id)
                repeats << (other->isPosted() ? QStringLiteral("EOB %1 (%2)").arg(other->id).arg(postingState(*other))
                                              : QStringLiteral("EOB %1").arg(other->id));
            else if (!sameNumber && other != row && !other->sameRemittanceAs(*row))
                sameNumber = other;
        }
        if (!repeats.isEmpty())
            said << QStringLiteral("Received again as ") + repeats.join(QStringLiteral(", "));
        if (sameNumber)
            said << QStringLiteral("Same check number as EOB %1, different %2 — not a duplicate")
                        .arg(sameNumber->id)
                        .arg(differences(*row, *sameNumber));
        if (!said.isEmpty())
            notes.insert(row->id, said.join(QStringLiteral("; ")));
    }
    return notes;
}
