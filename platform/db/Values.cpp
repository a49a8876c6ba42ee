#include "platform/db/Values.h"

namespace platform::db::values {

QString text(const QVariant &value)
{
    QString s = value.toString();
    qsizetype end = s.size();
    while (end > 0 && s.at(end - 1) == QLatin1Char(' '))
        --end;
    s.truncate(end);
    return s;
}

QDate date(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    return QDate::fromString(value.toString().left(10), Qt::ISODate);
}

bool flag(const QVariant &value)
{
    if (value.isNull())
        return false;
    if (value.typeId() == QMetaType::QString) {
        const QString s = value.toString().trimmed();
        return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1")
            || s.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0 || s.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
    }
    return value.toBool();
}

}  // namespace platform::db::values
