#pragma once

#include <QDate>

#include <optional>

class QDateEdit;
class QWidget;

// A date picker that can also show no date (blank): the entry windows never store a made-up day.
namespace datefield {

QDateEdit *make(QWidget *parent, const char *name);
void set(QDateEdit *edit, const std::optional<QDate> &date);
std::optional<QDate> get(const QDateEdit *edit);

}  // namespace datefield
