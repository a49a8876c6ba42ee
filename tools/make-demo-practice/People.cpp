#include "tools/make-demo-practice/People.h"

#include "tools/make-demo-practice/ReferenceData.h"
#include "tools/make-demo-practice/SeededRandom.h"

namespace demo {

namespace ref = reference;

Person makePerson(SeededRandom &random, const QString &sex)
{
    Person p;
    p.sex = sex;
    const auto &firsts = sex == QLatin1String("F") ? ref::femaleFirstNames() : ref::maleFirstNames();
    p.lastName = random.pick(ref::lastNames());
    p.firstName = random.pick(firsts);
    p.middleName = random.pick(firsts);
    return p;
}

Person makePerson(SeededRandom &random)
{
    return makePerson(random, random.chance(52) ? QStringLiteral("F") : QStringLiteral("M"));
}

Address makeAddress(SeededRandom &random, bool local)
{
    const ref::Place &place = random.pick(local ? ref::localPlaces() : ref::otherPlaces());
    Address a;
    a.street1 = QStringLiteral("%1 %2 %3").arg(random.between(100, 9899)).arg(random.pick(ref::streetNames()), random.pick(ref::streetKinds()));
    if (random.chance(12))
        a.street2 = QStringLiteral("APT %1").arg(random.between(1, 40));
    a.city = place.city;
    a.state = place.state;
    a.zip = place.zip;
    if (random.chance(30))
        a.zip += random.digits(4);
    return a;
}

QString makePhone(SeededRandom &random, const QString &areaCode)
{
    return QStringLiteral("(%1)555-01%2").arg(areaCode).arg(random.between(0, 99), 2, 10, QLatin1Char('0'));
}

namespace {

QString lettersOf(const QString &name, int count)
{
    QString out;
    for (QChar c : name) {
        if (out.size() == count)
            break;
        if (c >= u'A' && c <= u'Z')
            out += c;
    }
    while (out.size() < count)
        out += QLatin1Char('X');
    return out;
}

}  // namespace

QString ChartNumbers::next(const QString &lastName, const QString &firstName)
{
    QString prefix = lettersOf(lastName.toUpper(), 3) + lettersOf(firstName.toUpper(), 2);
    for (;;) {
        int &serial = nextSerial_[prefix];
        while (serial <= 999) {
            const QString chart = prefix + QStringLiteral("%1").arg(serial++, 3, 10, QLatin1Char('0'));
            if (!used_.contains(chart)) {
                used_.insert(chart);
                return chart;
            }
        }
        // A thousand people share these letters: move on to the next letter of the alphabet.
        QChar last = prefix.at(4);
        prefix[4] = last == u'Z' ? QChar(u'A') : QChar(last.unicode() + 1);
        if (prefix.at(4) == u'A')
            prefix[3] = prefix.at(3) == u'Z' ? QChar(u'A') : QChar(prefix.at(3).unicode() + 1);
    }
}

void ChartNumbers::reserve(const QString &chart)
{
    used_.insert(chart);
}

}  // namespace demo
