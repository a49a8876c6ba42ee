#include "tools/make-demo-practice/UsIdentifiers.h"

#include "tools/make-demo-practice/SeededRandom.h"

#include <vector>

namespace demo::ids {

int npiCheckDigit(const QString &firstNineDigits)
{
    const QString digits = QStringLiteral("80840") + firstNineDigits;
    // The check digit will stand to the right, so doubling starts with the rightmost digit here.
    int sum = 0;
    bool doubleIt = true;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        int d = digits.at(i).digitValue();
        if (doubleIt) {
            d *= 2;
            if (d > 9)
                d -= 9;
        }
        sum += d;
        doubleIt = !doubleIt;
    }
    return (10 - sum % 10) % 10;
}

bool isValidNpi(const QString &npi)
{
    if (npi.size() != 10)
        return false;
    for (QChar c : npi) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return npi.at(9).digitValue() == npiCheckDigit(npi.left(9));
}

QString makeNpi(SeededRandom &random, bool organisation)
{
    const QString first = (organisation ? QStringLiteral("2") : QStringLiteral("1")) + random.digits(8);
    return first + QString::number(npiCheckDigit(first));
}

QString makeEmployerId(SeededRandom &random)
{
    static const std::vector<QString> prefixes = {
        QStringLiteral("36"), QStringLiteral("37"), QStringLiteral("20"), QStringLiteral("26"),
        QStringLiteral("27"), QStringLiteral("45"), QStringLiteral("46"), QStringLiteral("47"),
    };
    return random.pick(prefixes) + random.digits(7);
}

QString makeSsn(SeededRandom &random)
{
    int area = random.between(1, 899);
    if (area == 666)
        area = 667;
    const int group = random.between(1, 99);
    const int serial = random.between(1, 9999);
    return QStringLiteral("%1%2%3").arg(area, 3, 10, QLatin1Char('0')).arg(group, 2, 10, QLatin1Char('0'))
        .arg(serial, 4, 10, QLatin1Char('0'));
}

QString makeUpin(SeededRandom &random)
{
    return QChar(u'A' + random.between(0, 25)) + random.digits(5);
}

}  // namespace demo::ids
