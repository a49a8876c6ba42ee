#pragma once

#include "lookup/windows/TfrmSrchBase.h"

// "Patient Search": finds a patient by chart number or name.
class TfrmSrchPatient : public TfrmSrchBase {
    Q_OBJECT

public:
    explicit TfrmSrchPatient(QWidget *parent = nullptr);

    // Shows the search on the practice database `dictionaryPath` and returns the chosen chart
    // number, empty on Cancel; the connection is closed afterwards. Throws platform::db::Error.
    QString GetPatient(const QString &dictionaryPath);
};
