#include "claims/builder/Row.h"

#include "platform/db/Query.h"
#include "platform/db/Values.h"

using platform::db::RawValue;

namespace {

constexpr quint8 kindOf(RawValue::Kind kind) { return quint8(kind); }

// Bytes of a text without trailing blanks (a blank byte is never part of a longer UTF-8 sequence).
int withoutTrailingBlanks(const char *text, int size)
{
    while (size > 0 && text[size - 1] == ' ')
        --size;
    return size;
}

// Text from its UTF-8 bytes; plain ASCII (the practice's text nearly always) takes Qt's faster Latin-1 road.
QString fromUtf8(const char *text, int size)
{
    for (int i = 0; i < size; ++i) {
        if (uchar(text[i]) >= 0x80)
            return QString::fromUtf8(text, size);
    }
    return QString::fromLatin1(text, size);
}

}  // namespace

Row::Row(const QSqlRecord &record)
    : index_(std::make_shared<const ColumnIndex>(record))
{
    auto values = std::make_shared<Values>();
    values->cells.resize(std::size_t(record.count()));
    for (int i = 0; i < record.count(); ++i) {
        Cell &cell = values->cells[std::size_t(i)];
        cell.kind = kindOf(RawValue::Kind::Other);
        cell.at = values->others.size();
        values->others.append(record.value(i));
    }
    values_ = std::move(values);
}

std::shared_ptr<const Row::Values> Row::valuesOf(const platform::db::Query &query, int count)
{
    auto values = std::make_shared<Values>();
    values->cells.resize(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const RawValue raw = query.raw(i);
        Cell &cell = values->cells[std::size_t(i)];
        cell.kind = kindOf(raw.kind);
        cell.variant = raw.variant;
        switch (raw.kind) {
        case RawValue::Kind::Null:
            break;
        case RawValue::Kind::Integer:
            cell.integer = raw.integer;
            break;
        case RawValue::Kind::Real:
            cell.real = raw.real;
            break;
        case RawValue::Kind::Text:
            cell.at = qsizetype(values->text.size());
            cell.size = raw.size;
            values->text.append(raw.utf8, std::size_t(raw.size));
            break;
        case RawValue::Kind::Other:
            cell.at = values->others.size();
            values->others.append(query.value(i));
            break;
        }
    }
    return values;
}

Row Row::current(const platform::db::Query &query)
{
    std::shared_ptr<const ColumnIndex> index = query.columnIndex();
    return Row(valuesOf(query, query.columnCount()), std::move(index));
}

int Row::indexOf(QAnyStringView column) const
{
    return index_ ? index_->indexOf(column) : -1;
}

const Row::Cell &Row::cell(QAnyStringView column) const
{
    const int index = indexOf(column);
    if (index < 0 || !values_ || std::size_t(index) >= values_->cells.size())
        throw platform::db::Error(QStringLiteral("Column not found: %1").arg(column.toString()));
    return values_->cells[std::size_t(index)];
}

QVariant Row::valueOf(const Cell &cell) const
{
    switch (RawValue::Kind(cell.kind)) {
    case RawValue::Kind::Null:
        return QVariant(cell.variant ? QMetaType(cell.variant) : QMetaType::fromType<QString>());
    case RawValue::Kind::Integer:
        if (cell.variant == QMetaType::Int)
            return QVariant(int(cell.integer));
        if (cell.variant == QMetaType::Bool)
            return QVariant(cell.integer != 0);
        return QVariant(qlonglong(cell.integer));
    case RawValue::Kind::Real:
        return QVariant(cell.real);
    case RawValue::Kind::Text:
        if (cell.variant == QMetaType::QDate)
            return QVariant(*platform::db::values::isoDateOf(values_->text.data() + cell.at, cell.size));
        return QVariant(fromUtf8(values_->text.data() + cell.at, cell.size));
    case RawValue::Kind::Other:
        break;
    }
    return values_->others.at(cell.at);
}

QVariant Row::value(QAnyStringView column) const
{
    return valueOf(cell(column));
}

bool Row::isNull(QAnyStringView column) const
{
    const Cell &c = cell(column);
    switch (RawValue::Kind(c.kind)) {
    case RawValue::Kind::Null:
        return true;
    case RawValue::Kind::Other:
        return values_->others.at(c.at).isNull();
    default:
        return false;
    }
}

QString Row::text(QAnyStringView column) const
{
    const Cell &c = cell(column);
    if (c.kind == kindOf(RawValue::Kind::Text) && c.variant == 0) {
        const char *text = values_->text.data() + c.at;
        return fromUtf8(text, withoutTrailingBlanks(text, c.size));
    }
    // A null of a typed column reads as that type's text.
    if (c.kind == kindOf(RawValue::Kind::Null) && c.variant == 0)
        return QString();
    return platform::db::values::text(valueOf(c));
}

int Row::integer(QAnyStringView column) const
{
    const Cell &c = cell(column);
    if (c.kind == kindOf(RawValue::Kind::Integer))
        return int(c.integer);
    return valueOf(c).toInt();
}

bool Row::flag(QAnyStringView column) const
{
    const Cell &c = cell(column);
    if (c.kind == kindOf(RawValue::Kind::Integer))
        return c.integer != 0;
    if (c.kind == kindOf(RawValue::Kind::Null))
        return false;
    return platform::db::values::flag(valueOf(c));
}

QDate Row::date(QAnyStringView column) const
{
    const Cell &c = cell(column);
    if (c.kind == kindOf(RawValue::Kind::Text)) {
        if (const std::optional<QDate> date = platform::db::values::isoDateOf(values_->text.data() + c.at, c.size))
            return *date;
    }
    return platform::db::values::date(valueOf(c));
}

std::vector<Row> Row::all(platform::db::Query &query)
{
    std::vector<Row> rows;
    // Made once per statement and asked for before the first row, when the columns come without values.
    const std::shared_ptr<const ColumnIndex> index = query.columnIndex();
    const int columns = query.columnCount();
    while (query.next())
        rows.push_back(Row(valuesOf(query, columns), index));
    return rows;
}
