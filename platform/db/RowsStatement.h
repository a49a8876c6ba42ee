#pragma once

#include <QString>

#include <algorithm>
#include <cstddef>

namespace platform::db {

// Statements that write several rows at once: "(?, ?, ?), (?, ?, ?)" for `rows` rows of `columns`
// values, and how many rows one statement takes, kept well below the parameters a statement may
// have on either engine (999 on older SQLite builds).
namespace rows {

constexpr int MaxParameters = 900;

inline int perStatement(int columns) { return columns > 0 ? MaxParameters / columns : 1; }

// Calls write(from, n) for each run of at most perStatement(columns) of `count` rows, in order: one
// statement's rows.
template <typename Write>
void inStatements(std::size_t count, int columns, Write &&write)
{
    const std::size_t per = std::size_t(perStatement(columns));
    for (std::size_t from = 0; from < count; from += per)
        write(from, std::min(per, count - from));
}

// With `type`, each value is cast to it ("CAST(? AS INTEGER)"): a server reads an untyped parameter
// of a VALUES list as text.
inline QString placeholders(int columns, int rows, const QString &type = QString())
{
    const QString value = type.isEmpty() ? QStringLiteral("?") : QStringLiteral("CAST(? AS %1)").arg(type);
    QString one = QStringLiteral("(");
    for (int c = 0; c < columns; ++c) {
        if (c > 0)
            one += QStringLiteral(", ");
        one += value;
    }
    one += QLatin1Char(')');
    QString all;
    all.reserve(rows * (one.size() + 2));
    for (int r = 0; r < rows; ++r) {
        if (r > 0)
            all += QStringLiteral(", ");
        all += one;
    }
    return all;
}

}  // namespace rows
}  // namespace platform::db
