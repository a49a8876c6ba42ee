#pragma once

#include "lookup/windows/TfrmSrchBase.h"

// "Insurance Search": finds a row of the practice's insurance carriers by code or name.
class TfrmSrchInsurance : public TfrmSrchBase {
    Q_OBJECT

public:
    explicit TfrmSrchInsurance(QWidget *parent = nullptr);

    // Shows the search on the practice database `dictionaryPath` and returns the chosen code, empty
    // on Cancel. The connection stays open for the next search on the same database while the
    // dialog lives. Throws platform::db::Error.
    QString GetInsurance(const QString &dictionaryPath);
};
