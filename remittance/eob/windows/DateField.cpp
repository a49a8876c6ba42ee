/*
 * Lets a QDateEdit, which always holds some date, stand for "no date" by treating its minimum day
 * as blank.
 */
#include "remittance/eob/windows/DateField.h"

#include <QDateEdit>

namespace datefield {

namespace {
const QDate kBlank(1900, 1, 1);
}

QDateEdit *make(QWidget *parent, const char *name)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("M/d/yyyy"));
    edit->setMinimumDate(kBlank);
    // Qt shows this text in place of the minimum date. An empty text would switch that off, hence
    // the space.
    edit->setSpecialValueText(QStringLiteral(" "));
    edit->setDate(kBlank);
    return edit;
}

void set(QDateEdit *edit, const std::optional<QDate> &date)
{
    edit->setDate(date && date->isValid() && *date > kBlank ? *date : kBlank);
}

std::optional<QDate> get(const QDateEdit *edit)
{
    if (edit->date() <= kBlank)
        return std::nullopt;
    return edit->date();
}

}  // namespace datefield
