#pragma once

#include <QString>
#include <QVariant>

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// An exact amount of money in ten-thousandths of a dollar. Never a double in arithmetic:
// values from text and from the database are parsed digit by digit, and a double that comes
// from the database is rounded to four decimals once, on read.
class Money {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(std::int64_t tenThousandths) { Money m; m.units_ = tenThousandths; return m; }
    static constexpr Money fromCents(std::int64_t cents) { return fromUnits(cents * 100); }

    // "12.5", "-0.25", "1,234.56", "$7", " 3 " → the amount; anything else → nullopt.
    // More than four decimals are rounded half away from zero.
    static std::optional<Money> parse(const QString &text);
    // A database value: null → zero; integer, text or floating point → rounded to four decimals.
    static Money fromVariant(const QVariant &value);
    static Money fromDouble(double value);   // rounded to four decimals; for values read from outside only

    constexpr std::int64_t units() const { return units_; }
    double toDouble() const { return double(units_) / Scale; }
    // The database form: text with four decimals, exact ("12.5000").
    QVariant toVariant() const;

    constexpr bool isZero() const { return units_ == 0; }
    constexpr bool isNegative() const { return units_ < 0; }

    // Rounded to whole cents, half away from zero.
    Money roundedToCents() const;

    // Fixed decimals, "." as the point, "-" in front of negatives, no grouping: format(2) of 12.5 is "12.50".
    QString format(int decimals = 2) const;
    std::string formatAscii(int decimals = 2) const { return format(decimals).toStdString(); }

    constexpr Money operator-() const { return fromUnits(-units_); }
    constexpr Money operator+(Money o) const { return fromUnits(units_ + o.units_); }
    constexpr Money operator-(Money o) const { return fromUnits(units_ - o.units_); }
    Money &operator+=(Money o) { units_ += o.units_; return *this; }
    Money &operator-=(Money o) { units_ -= o.units_; return *this; }
    // Multiplying by a whole count (units of service) stays exact.
    constexpr Money operator*(std::int64_t n) const { return fromUnits(units_ * n); }
    Money abs() const { return units_ < 0 ? -*this : *this; }

    constexpr auto operator<=>(const Money &) const = default;

private:
    std::int64_t units_ = 0;
};

}  // namespace platform
