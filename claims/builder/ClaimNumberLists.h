#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

// How many claim numbers a statement that reads a list of claims names: one of a few fixed lengths up
// to `most`, so each length is prepared once and reused, and a shorter list is filled up with its last
// claim number (a repeat changes nothing in an IN list).
inline qsizetype claimListLength(qsizetype claims, qsizetype most)
{
    for (const qsizetype length : {qsizetype(1), qsizetype(8), qsizetype(64)}) {
        if (claims <= length && length < most)
            return length;
    }
    return most;
}

// A list of claim numbers as one parameter, for a server: a statement naming hundreds of parameters is
// planned anew on every run, while one whose text and only parameter stay the same is planned a few
// times and its plan then kept. The condition follows the claim-number column; its parameter (the
// mark given) takes the array's text, as claimNumberArray writes it.
inline QString claimArrayCondition(const QString &mark)
{
    return QStringLiteral("= ANY(CAST(%1 AS INTEGER[]))").arg(mark);
}

inline QString claimNumberArray(const std::vector<int> &claims)
{
    QString text = QStringLiteral("{");
    for (std::size_t i = 0; i < claims.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(',');
        text += QString::number(claims[i]);
    }
    return text + QLatin1Char('}');
}
