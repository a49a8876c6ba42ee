#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// A demo practice made once per test program, and helpers that script a modal dialog.
namespace testsupport {

// The dictionary path ("…/MWDDF.ADD") of a small demo practice.
const QString &practicePath();
// The first column of every row a statement on that practice returns, as text.
QStringList column(const QString &sql);

// Runs `script` on the modal dialog once it is shown (the next turn of its event loop).
void whenModal(std::function<void(QWidget *dialog)> script);

}  // namespace testsupport
