#pragma once

#include "lookup/windows/TfrmSrchBase.h"

// "Provider Search": finds a row of the practice's providers by code or name.
class TfrmSrchProvider : public TfrmSrchBase {
    Q_OBJECT

public:
    explicit TfrmSrchProvider(QWidget *parent = nullptr);

    // Shows the search on the practice database `dictionaryPath` and returns the chosen code, empty
    // on Cancel. The connection stays open for the next search on the same database while the
    // dialog lives. Throws platform::db::Error.
    QString GetProvider(const QString &dictionaryPath);
};
