#include "lookup/windows/TfrmSrchProcedure.h"

#include <QLineEdit>

TfrmSrchProcedure::TfrmSrchProcedure(QWidget *parent)
    : TfrmSrchBase(lookup::procedureSearch(), parent)
{
}

QString TfrmSrchProcedure::GetProcedure(const QString &dictionaryPath, const QString &typeFilter, QString *description)
{
    Value.clear();
    SecondValue.clear();
    openQuery(dictionaryPath, typeFilter);
    applySelectedSortKey();
    goToRow(0);
    Edit1->clear();
    showModal();
    if (description)
        *description = SecondValue;
    AdsConnection1.close();
    return Value;
}
