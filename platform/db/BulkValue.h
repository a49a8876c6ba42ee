#pragma once

#include "platform/Money.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <cstdint>

namespace platform::db {

// One value of a row given to BulkInsert, kept as the program's own type rather than a QVariant: the
// inserter writes it straight into the engine's form (UTF-8, digits, ISO date text), stored exactly as
// Query stores the same value. A text or variant is referred to, not copied: a BulkValue lives only
// as long as the row it is part of (one call of BulkInsert::insert).
class BulkValue {
public:
    enum class Kind : std::uint8_t { Null, Whole, Real, Flag, Text, Date, Amount, Variant };

    BulkValue() = default;
    BulkValue(int n) : kind_(Kind::Whole), whole_(n) {}
    BulkValue(qint64 n) : kind_(Kind::Whole), whole_(n) {}
    BulkValue(double d) : kind_(Kind::Real), real_(d) {}
    BulkValue(bool b) : kind_(Kind::Flag), whole_(b ? 1 : 0) {}
    // A null text is NULL, as Query binds it.
    BulkValue(const QString &text) : kind_(text.isNull() ? Kind::Null : Kind::Text), text_(&text) {}
    // An invalid date is NULL.
    BulkValue(QDate date) : kind_(date.isValid() ? Kind::Date : Kind::Null), whole_(date.toJulianDay()) {}
    // An amount goes in as Money::toVariant gives it: its text with four decimals.
    BulkValue(Money amount) : kind_(Kind::Amount), whole_(amount.units()) {}
    // Any other value, as Query binds it; the common types are taken as their own kinds.
    BulkValue(const QVariant &value);

    Kind kind() const { return kind_; }
    qint64 whole() const { return whole_; }
    double real() const { return real_; }
    const QString &text() const { return *text_; }
    QDate date() const { return QDate::fromJulianDay(whole_); }
    Money amount() const { return Money::fromUnits(whole_); }
    const QVariant &variant() const { return *variant_; }

private:
    Kind kind_ = Kind::Null;
    union {
        qint64 whole_ = 0;
        double real_;
        const QString *text_;
        const QVariant *variant_;
    };
};

}  // namespace platform::db
