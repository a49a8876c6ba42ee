#pragma once

#include <QString>
#include <QVariant>

namespace report {

// A value as a data field shows it through its display mask.
//   numbers: "0.00" (a zero integer part shows as "0"), "#.00" (it shows as nothing: ".50", ".00"),
//            the count of "0" after the point giving the decimals and a "," grouping thousands; amounts
//            are exact (platform Money), rounded half away from zero;
//   dates:   "mm/dd", "mm/dd/yyyy" ("mm" month, "dd" day, "yy"/"yyyy" year);
//   no mask: text without trailing blanks, a date as "mm/dd/yyyy", a logical value as "Yes"/"No".
// A null value shows as empty text whatever the mask.
QString formatValue(const QVariant &value, const QString &mask = {});

}  // namespace report
