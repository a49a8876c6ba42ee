#include "remittance/posting/PracticeChange.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cstdio>

namespace posting {

namespace {

const QHash<QString, QSet<QString>> &postingColumns()
{
    static const QHash<QString, QSet<QString>> columns = {
        {QStringLiteral("MWTRN"),
         {"Entry Number", "Chart Number", "Amount", "Deposit ID", "Procedure Code", "Transaction Type", "Who Paid",
          "Insurance 1 Amount Paid", "Insurance 2 Amount Paid", "Insurance 3 Amount Paid", "Insurance 1 Paid",
          "Insurance 2 Paid", "Insurance 3 Paid", "Adjustment Amount", "Allowed Amount", "Documentation"}},
        {QStringLiteral("MWPAX"), {"Charge Reference", "Payment Reference", "Payment Amount", "Who Paid", "Deposit ID"}},
        {QStringLiteral("MWDEP"),
         {"Entry Number", "Check Number", "Payment Amount", "Insurance Code", "Description", "Unapplied Amount"}},
        {QStringLiteral("MWPAT"),
         {"Chart Number", "Patient Reference Balance", "Last Payment Amount", "Date of Last Payment"}},
        {QStringLiteral("MWCLA"),
         {"Claim Number", "Chart Number", "Claim Status 1", "Claim Status 2", "Claim Status 3", "Comment"}},
    };
    return columns;
}

// The stored form is written by hand rather than through QJsonDocument: a posting stores some twenty
// changes a line, and building a document for each cost more than the line's own writes. It is read
// back with QJsonDocument.

// The bytes of a JSON string's text, with quotes, backslashes and control characters escaped.
void appendEscaped(QByteArray &out, const QByteArray &utf8)
{
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            static const char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0xf];
        } else {
            out += ch;
        }
    }
}

// A JSON string: quoted and escaped. Text in ASCII (nearly all a posting stores) is copied character by
// character; the rest of a text from its first other character goes through UTF-8.
void appendString(QByteArray &out, QStringView text)
{
    out += '"';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80) {
            appendEscaped(out, text.mid(i).toUtf8());
            break;
        }
        if (c == u'"' || c == u'\\' || c < 0x20) {
            appendEscaped(out, QByteArray(1, char(c)));
            continue;
        }
        out += char(c);
    }
    out += '"';
}

// A number as a JSON string of its digits.
void appendNumber(QByteArray &out, qlonglong n)
{
    out += '"';
    out += QByteArray::number(n);
    out += '"';
}

void appendKind(QByteArray &out, const char *kind)
{
    out += R"({"k":")";
    out += kind;
    out += '"';
}

// A value with its kind, so that it reads back as the same type.
void appendValue(QByteArray &out, const QVariant &v)
{
    if (v.isNull()) {
        appendKind(out, "null");
        out += '}';
        return;
    }
    QString text;
    switch (v.typeId()) {
    case QMetaType::Bool:
        appendKind(out, "bool");
        out += v.toBool() ? R"(,"v":true})" : R"(,"v":false})";
        return;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        appendKind(out, "int");
        out += R"(,"v":)";
        appendNumber(out, v.toLongLong());
        out += '}';
        return;
    case QMetaType::Double:
        appendKind(out, "double");
        text = QString::number(v.toDouble(), 'g', 17);
        break;
    case QMetaType::QDate: {
        appendKind(out, "date");
        // yyyy-MM-dd as Qt::ISODate writes it, without its general formatter, for the years it writes so.
        const QDate d = v.toDate();
        if (d.isValid() && d.year() >= 1 && d.year() <= 9999) {
            char iso[11];
            std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", d.year(), d.month(), d.day());
            out += R"(,"v":")";
            out += iso;
            out += R"("})";
            return;
        }
        text = d.toString(Qt::ISODate);
        break;
    }
    case QMetaType::QDateTime:
        appendKind(out, "datetime");
        text = v.toDateTime().toString(Qt::ISODateWithMs);
        break;
    default:
        appendKind(out, "text");
        text = v.toString();
        break;
    }
    out += R"(,"v":)";
    appendString(out, text);
    out += '}';
}

QVariant valueFromJson(const QJsonObject &o)
{
    const QString kind = o.value("k").toString();
    const QString text = o.value("v").toString();
    if (kind == QLatin1String("bool"))
        return o.value("v").toBool();
    if (kind == QLatin1String("int"))
        return text.toLongLong();
    if (kind == QLatin1String("double"))
        return text.toDouble();
    if (kind == QLatin1String("date"))
        return QDate::fromString(text, Qt::ISODate);
    if (kind == QLatin1String("datetime"))
        return QDateTime::fromString(text, Qt::ISODateWithMs);
    if (kind == QLatin1String("text"))
        return text;
    return QVariant();
}

const char *actionName(PracticeChange::Action a)
{
    switch (a) {
    case PracticeChange::Action::Insert: return "insert";
    case PracticeChange::Action::Add: return "add";
    case PracticeChange::Action::Set: return "set";
    }
    return "";
}

}  // namespace

bool isPostingColumn(const QString &table, const QString &column)
{
    const auto it = postingColumns().constFind(table);
    return it != postingColumns().cend() && it->contains(column);
}

bool isMoneyColumn(const QString &column)
{
    static const QSet<QString> money = {"Amount", "Payment Amount", "Unapplied Amount", "Insurance 1 Amount Paid",
                                        "Insurance 2 Amount Paid", "Insurance 3 Amount Paid", "Adjustment Amount",
                                        "Allowed Amount", "Patient Reference Balance", "Last Payment Amount"};
    return money.contains(column);
}

QByteArray PracticeChange::toJson() const
{
    QByteArray out;
    out.reserve(256);
    out += R"({"a":")";
    out += actionName(action);
    out += R"(","t":)";
    appendString(out, table);
    out += R"(,"key":[)";
    for (std::size_t i = 0; i < key.size(); ++i) {
        out += i == 0 ? R"({"c":)" : R"(,{"c":)";
        appendString(out, key[i].first);
        out += R"(,"v":)";
        appendValue(out, key[i].second);
        out += '}';
    }
    out += ']';
    if (action != Action::Insert) {
        out += R"(,"c":)";
        appendString(out, column);
    }
    if (action == Action::Add) {
        out += R"(,"amount":)";
        appendString(out, amount.format(4));
        out += wasNull ? R"(,"wasNull":true)" : R"(,"wasNull":false)";
    }
    if (action == Action::Set) {
        out += R"(,"before":)";
        appendValue(out, before);
        out += R"(,"after":)";
        appendValue(out, after);
    }
    out += '}';
    return out;
}

QByteArray PracticeChange::listToJson(const PracticeChanges &changes)
{
    QByteArray out = "[";
    for (std::size_t i = 0; i < changes.size(); ++i) {
        if (i > 0)
            out += ',';
        out += changes[i].toJson();
    }
    out += ']';
    return out;
}

std::optional<PracticeChanges> PracticeChange::listFromJson(const QByteArray &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    PracticeChanges out;
    if (document.isObject()) {
        const auto change = fromObject(document.object());
        if (!change)
            return std::nullopt;
        out.push_back(*change);
        return out;
    }
    if (!document.isArray())
        return std::nullopt;
    for (const QJsonValue &v : document.array()) {
        const auto change = fromObject(v.toObject());
        if (!change)
            return std::nullopt;
        out.push_back(*change);
    }
    return out;
}

std::optional<PracticeChange> PracticeChange::fromJson(const QByteArray &json)
{
    return fromObject(QJsonDocument::fromJson(json).object());
}

std::optional<PracticeChange> PracticeChange::fromObject(const QJsonObject &o)
{
    PracticeChange c;
    const QString action = o.value("a").toString();
    if (action == QLatin1String("insert"))
        c.action = Action::Insert;
    else if (action == QLatin1String("add"))
        c.action = Action::Add;
    else if (action == QLatin1String("set"))
        c.action = Action::Set;
    else
        return std::nullopt;
    c.table = o.value("t").toString();
    for (const QJsonValue &k : o.value("key").toArray()) {
        const QString name = k.toObject().value("c").toString();
        if (!isPostingColumn(c.table, name))
            return std::nullopt;
        c.key.emplace_back(name, valueFromJson(k.toObject().value("v").toObject()));
    }
    if (c.key.empty())
        return std::nullopt;
    if (c.action != Action::Insert) {
        c.column = o.value("c").toString();
        if (!isPostingColumn(c.table, c.column))
            return std::nullopt;
    }
    if (c.action == Action::Add) {
        const auto amount = platform::Money::parse(o.value("amount").toString());
        if (!amount)
            return std::nullopt;
        c.amount = *amount;
        c.wasNull = o.value("wasNull").toBool();
    }
    if (c.action == Action::Set) {
        c.before = valueFromJson(o.value("before").toObject());
        c.after = valueFromJson(o.value("after").toObject());
    }
    return c;
}

}  // namespace posting
