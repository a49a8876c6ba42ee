#pragma once

#include <QString>

namespace demo {

class SeededRandom;

// Identifiers of US health care in the forms an X12 837 checks.
namespace ids {

// The check digit of an NPI whose first nine digits are given: the Luhn digit computed over
// "80840" followed by the nine digits (the health-industry prefix of the NPI standard).
int npiCheckDigit(const QString &firstNineDigits);
bool isValidNpi(const QString &npi);                  // ten digits with the right check digit
// A new NPI: "1" for people, "2" for organisations, eight random digits, the check digit.
QString makeNpi(SeededRandom &random, bool organisation);

QString makeEmployerId(SeededRandom &random);        // nine digits, a prefix the IRS assigns
QString makeSsn(SeededRandom &random);               // nine digits, no 000/666/9xx area, no 00 group, no 0000 serial
QString makeUpin(SeededRandom &random);              // a letter and five digits

}  // namespace ids
}  // namespace demo
