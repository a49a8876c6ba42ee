/*
 * Gives the window its object name and title, without controls.
 */
#include "core/windows/TfrmHTTP.h"

TfrmHTTP::TfrmHTTP(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmHTTP"));
    setWindowTitle(QStringLiteral("HTTP Setup"));
}
