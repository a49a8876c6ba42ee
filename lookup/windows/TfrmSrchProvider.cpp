#include "lookup/windows/TfrmSrchProvider.h"

TfrmSrchProvider::TfrmSrchProvider(QWidget *parent)
    : TfrmSrchBase(lookup::providerSearch(), parent)
{
}

QString TfrmSrchProvider::GetProvider(const QString &dictionaryPath)
{
    return searchKeepingConnection(dictionaryPath);
}
