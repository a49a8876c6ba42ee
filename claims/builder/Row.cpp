#include "claims/builder/Row.h"

#include "platform/db/Query.h"

QVariant Row::value(const QString &column) const
{
    const int index = record_.indexOf(column);
    if (index < 0)
        throw platform::db::Error(QStringLiteral("Column not found: %1").arg(column));
    return record_.value(index);
}

QString Row::text(const QString &column) const
{
    QString s = value(column).toString();
    qsizetype end = s.size();
    while (end > 0 && s.at(end - 1) == QLatin1Char(' '))
        --end;
    s.truncate(end);
    return s;
}

bool Row::flag(const QString &column) const
{
    const QVariant v = value(column);
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1")
            || s.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0 || s.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
    }
    return v.toBool();
}

QDate Row::date(const QString &column) const
{
    const QVariant v = value(column);
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

std::vector<Row> Row::all(platform::db::Query &query)
{
    std::vector<Row> rows;
    while (query.next())
        rows.emplace_back(query.record());
    return rows;
}
