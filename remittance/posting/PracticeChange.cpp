#include "remittance/posting/PracticeChange.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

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

// A value with its kind, so that it reads back as the same type.
QJsonObject valueToJson(const QVariant &v)
{
    if (v.isNull())
        return {{"k", "null"}};
    switch (v.typeId()) {
    case QMetaType::Bool: return {{"k", "bool"}, {"v", v.toBool()}};
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return {{"k", "int"}, {"v", QString::number(v.toLongLong())}};
    case QMetaType::Double: return {{"k", "double"}, {"v", QString::number(v.toDouble(), 'g', 17)}};
    case QMetaType::QDate: return {{"k", "date"}, {"v", v.toDate().toString(Qt::ISODate)}};
    case QMetaType::QDateTime: return {{"k", "datetime"}, {"v", v.toDateTime().toString(Qt::ISODateWithMs)}};
    default: return {{"k", "text"}, {"v", v.toString()}};
    }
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
    QJsonArray keys;
    for (const auto &[name, value] : key)
        keys.append(QJsonObject{{"c", name}, {"v", valueToJson(value)}});
    QJsonObject o{{"a", actionName(action)}, {"t", table}, {"key", keys}};
    if (action != Action::Insert)
        o.insert("c", column);
    if (action == Action::Add) {
        o.insert("amount", amount.format(4));
        o.insert("wasNull", wasNull);
    }
    if (action == Action::Set) {
        o.insert("before", valueToJson(before));
        o.insert("after", valueToJson(after));
    }
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<PracticeChange> PracticeChange::fromJson(const QByteArray &json)
{
    const QJsonObject o = QJsonDocument::fromJson(json).object();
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
