#pragma once

#include <QString>
#include <QVariant>

#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace platform {

// An amount outside what Money can hold (about 922 trillion either way) came out of arithmetic; the
// arithmetic never wraps round to a wrong amount.
class MoneyOverflow : public std::overflow_error {
public:
    MoneyOverflow() : std::overflow_error("The amount is too large.") {}
};

// An exact amount of money in ten-thousandths of a dollar. Never a double in arithmetic:
// values from text and from the database are parsed digit by digit, and a double that comes
// from the database is rounded to four decimals once, on read.
class Money {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(std::int64_t tenThousandths) { Money m; m.units_ = tenThousandths; return m; }
    static constexpr Money fromCents(std::int64_t cents) { return fromUnits(cents) * 100; }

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

    // The arithmetic is exact; a result Money cannot hold throws MoneyOverflow.
    constexpr Money operator-() const { return Money() - *this; }
    constexpr Money operator+(Money o) const
    {
        std::int64_t r = 0;
        const bool overflowed = __builtin_add_overflow(units_, o.units_, &r);
        return fromUnits(checked(overflowed, r));
    }
    constexpr Money operator-(Money o) const
    {
        std::int64_t r = 0;
        const bool overflowed = __builtin_sub_overflow(units_, o.units_, &r);
        return fromUnits(checked(overflowed, r));
    }
    Money &operator+=(Money o) { return *this = *this + o; }
    Money &operator-=(Money o) { return *this = *this - o; }
    // Multiplying by a whole count (units of service) stays exact.
    constexpr Money operator*(std::int64_t n) const
    {
        std::int64_t r = 0;
        const bool overflowed = __builtin_mul_overflow(units_, n, &r);
        return fromUnits(checked(overflowed, r));
    }
    Money abs() const { return units_ < 0 ? -*this : *this; }

    constexpr auto operator<=>(const Money &) const = default;

private:
    static constexpr std::int64_t checked(bool overflowed, std::int64_t result)
    {
        if (overflowed)
            throw MoneyOverflow();
        return result;
    }

    std::int64_t units_ = 0;
};

}  // namespace platform
