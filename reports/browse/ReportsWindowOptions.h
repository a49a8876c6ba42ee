#pragma once

#include "platform/OptionTable.h"

#include <QString>

// The reports window's switches, kept in the local submitter settings file, section
// "frmPostTransmitDB": the font of the report view ("reFile.Font.Name", "reFile.Font.Size") and the
// Tools menu's "Process Report after Printing" ("cbAutoPrint.Checked").
struct ReportsWindowOptions {
    QString fontName;
    int fontSize = 0;         // points; 0 keeps the view's own size
    bool autoPrint = false;

    static const platform::OptionTable<ReportsWindowOptions> &table();
    // `defaults` (the view's own font) with what the file holds.
    static ReportsWindowOptions load(const QString &submitterIniLocal, ReportsWindowOptions defaults);
    // False with the reason in `error` when the file cannot be written.
    bool save(const QString &submitterIniLocal, QString *error = nullptr) const;

    bool operator==(const ReportsWindowOptions &) const = default;
};
