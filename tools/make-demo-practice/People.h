#pragma once

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>

namespace demo {

class SeededRandom;

struct Address {
    QString street1;
    QString street2;
    QString city;
    QString state;
    QString zip;        // five digits, or nine (ZIP+4)
};

struct Person {
    QString lastName;
    QString firstName;
    QString middleName;
    QString sex;        // "M" or "F"
};

// Names and addresses drawn from the reference tables.
Person makePerson(SeededRandom &random);
Person makePerson(SeededRandom &random, const QString &sex);
// Mostly in the towns around the practice; `local` false draws from cities across the states.
Address makeAddress(SeededRandom &random, bool local = true);
// A telephone number in the stored form "(999)999-9999", in the exchange reserved for fiction.
QString makePhone(SeededRandom &random, const QString &areaCode = QStringLiteral("217"));

// Chart numbers as the practice software makes them: three letters of the last name, two of the
// first name, three digits ("SMIJO000"), unique within the practice.
class ChartNumbers {
public:
    QString next(const QString &lastName, const QString &firstName);
    // Reserves a chart number given by hand (the special cases), so no drawn one collides with it.
    void reserve(const QString &chart);

private:
    QHash<QString, int> nextSerial_;
    QSet<QString> used_;
};

}  // namespace demo
