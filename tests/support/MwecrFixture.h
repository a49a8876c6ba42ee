#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QVariantMap>

#include <vector>

namespace testsupport {

// A practice database holding only the receiver table MWECR, created from the practice schema.
class MwecrFixture {
public:
    explicit MwecrFixture(const QString &path);

    platform::db::Connection db;

    // Inserts a row: every column of the schema gets a value, `values` override them by name.
    void insert(const QVariantMap &values);
    // Every row, ordered by "Code", as column name -> value text.
    std::vector<QVariantMap> rows();
    // The full row a fixture insert gives for `code`, before `values` apply.
    static QVariantMap baseRow(const QString &code);
};

}  // namespace testsupport
