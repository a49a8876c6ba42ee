#include "lookup/windows/TfrmSrchPatient.h"

#include <QLineEdit>

TfrmSrchPatient::TfrmSrchPatient(QWidget *parent)
    : TfrmSrchBase(lookup::patientSearch(), parent)
{
}

QString TfrmSrchPatient::GetPatient(const QString &dictionaryPath)
{
    Value.clear();
    openQuery(dictionaryPath);
    Edit1->clear();
    showModal();
    AdsConnection1.close();
    return Value;
}
