#include "lookup/windows/TfrmSrchInsurance.h"

TfrmSrchInsurance::TfrmSrchInsurance(QWidget *parent)
    : TfrmSrchBase(lookup::insuranceSearch(), parent)
{
}

QString TfrmSrchInsurance::GetInsurance(const QString &dictionaryPath)
{
    return searchKeepingConnection(dictionaryPath);
}
