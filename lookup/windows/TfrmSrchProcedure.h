#pragma once

#include "lookup/windows/TfrmSrchBase.h"

// "Procedure Search": finds a procedure code by code or description, optionally of one type only.
class TfrmSrchProcedure : public TfrmSrchBase {
    Q_OBJECT

public:
    explicit TfrmSrchProcedure(QWidget *parent = nullptr);

    // Shows the search on the practice database `dictionaryPath`, listing only the procedures whose
    // "Type" is `typeFilter` when it is not empty. Returns the chosen "Code 1" and puts its
    // description into `description`; both empty on Cancel. The connection is closed afterwards.
    // Throws platform::db::Error.
    QString GetProcedure(const QString &dictionaryPath, const QString &typeFilter, QString *description);
};
