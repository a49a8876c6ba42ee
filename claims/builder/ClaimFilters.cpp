#include "claims/builder/ClaimFilters.h"

#include <stdexcept>

namespace {

std::optional<int> wholeNumber(const QString &text, const char *what)
{
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (!ok)
        throw FilterError(QStringLiteral("The %1 filter \"%2\" is not a whole number.").arg(QLatin1String(what), text));
    return number;
}

std::optional<QDate> date(const QString &text, const char *what)
{
    if (text.isEmpty())
        return std::nullopt;
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("MM/dd/yyyy"));
    if (!d.isValid())
        throw FilterError(QStringLiteral("The %1 filter \"%2\" is not a date.").arg(QLatin1String(what), text));
    return d;
}

}  // namespace

ClaimFilters ClaimFilters::fromList(const QStringList &texts)
{
    if (texts.size() != Count)
        throw std::invalid_argument("the claim filters must be a list of exactly eleven texts");
    ClaimFilters f;
    f.chartFrom = texts.at(0);
    f.chartTo = texts.at(1);
    f.claimFrom = wholeNumber(texts.at(2), "claim number");
    f.claimTo = wholeNumber(texts.at(3), "claim number");
    f.providerFrom = texts.at(4);
    f.providerTo = texts.at(5);
    f.billingCodeFrom = texts.at(6);
    f.billingCodeTo = texts.at(7);
    f.createdFrom = date(texts.at(8), "date created");
    f.createdTo = date(texts.at(9), "date created");
    f.batch = wholeNumber(texts.at(10), "batch");
    return f;
}
