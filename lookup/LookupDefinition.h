#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What one search dialog of the lookup library lists and returns. The four dialogs share one layout
// and one behaviour and differ only in what is written here.
namespace lookup {

// An item of the dialog's combo box and the order it sets: rows sorted by these columns.
struct SortKey {
    QString caption;
    QStringList fields;
};

struct LookupDefinition {
    QString objectName;          // the dialog's name, "frmSrchPatient"
    QString caption;             // "Patient Search"
    QString table;               // "MWPAT"
    QStringList columns;         // the columns listed; empty lists every column of the table
    QStringList dateColumns;     // columns shown as dates
    QString filterColumn;        // a column the caller may restrict the rows by ("Type"); empty for none
    QList<SortKey> sortKeys;     // the combo items
    QStringList openingKey;      // the order when the dialog opens
    QString valueField;          // the column whose value the dialog returns
    QString secondField;         // a second column returned beside it; empty for none
    bool comboShowsFirstItem = false;   // else the combo shows "Code" with no item chosen
};

const LookupDefinition &providerSearch();
const LookupDefinition &insuranceSearch();
const LookupDefinition &patientSearch();
const LookupDefinition &procedureSearch();

}  // namespace lookup
