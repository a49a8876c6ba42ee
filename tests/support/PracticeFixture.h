#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QVariantMap>

namespace testsupport {

// A practice: a data folder holding the practice database "MWDDF.ADD" made from the practice
// schema (on a server: the test's database, with the folder beside it), with rows added by the test, and the practice software's registry values pointing at it.
class PracticeFixture {
public:
    // `folder` ends with "/"; the data folder is folder + "DATA/", the root data path folder + "ROOT/".
    explicit PracticeFixture(const QString &folder);

    QString dataFolder;
    QString rootDataPath;
    QString dictionaryPath;
    platform::db::Connection db;

    // Inserts one row; columns not named stay null.
    void insert(const QString &table, const QVariantMap &values);
    // The receiver row `code` with the given "Extra 1" and submitter ID, and the options row.
    void addReceiver(const QString &code, const QString &extra1, const QString &submitterId = QStringLiteral("SUB1"));
    void setDataVersion(int version);
    // Writes "Root Data Path", "Current Practice" and the "EMC Receiver" value of this practice
    // into the current user's registry (an IsolatedUser's during tests).
    void registerWith(const QString &receiverCode) const;
};

// Opens a new, empty practice database: the dictionary file at `dictionaryPath`, or, when the
// process uses a server, the test's own database there (a fresh one when that already holds a practice).
void openNewPractice(platform::db::Connection &db, const QString &dictionaryPath);

}  // namespace testsupport
