#include "tests/support/MwecrFixture.h"

#include "platform/db/Query.h"
#include "tests/support/PracticeFixture.h"
#include "tests/support/TestSupport.h"

#include <QRegularExpression>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace testsupport {

namespace {

// The CREATE TABLE statement of MWECR from the practice schema.
QString mwecrStatement()
{
    const QString schema = QString::fromUtf8(testsupport::readFile(testsupport::sourceDir() + "/tools/schema/practice.sql"));
    const auto start = schema.indexOf(QStringLiteral("CREATE TABLE \"MWECR\""));
    const auto end = schema.indexOf(QStringLiteral(");"), start);
    if (start < 0 || end < 0)
        ADD_FAILURE() << "MWECR is missing from the practice schema";
    return schema.mid(start, end + 1 - start);
}

}  // namespace

MwecrFixture::MwecrFixture(const QString &path)
{
    openNewPractice(db, path);
    db.execute(mwecrStatement());
}

QVariantMap MwecrFixture::baseRow(const QString &code)
{
    return {
        {"Code", code}, {"Name", "Receiver " + code}, {"Contact", "Pat Doe"}, {"Comment", "note"},
        {"Submitter ID 1", "SUB1"}, {"Submitter ID 2", "SUB2"}, {"Submitter Password 1", "pw1"},
        {"Submitter Password 2", "pw2"}, {"Data Phone", "(555)555-0000"}, {"Dialing Prefix", "9"},
        {"Dialing Suffix", ""}, {"Transmission Mode", "Production"}, {"Extra 1", "OLD"}, {"Extra 2", "x2"},
        {"Extra 3", "x3"}, {"Extra 4", "x4"}, {"Extra 5", "x5"}, {"Extra 6", "x6"}, {"Program File", "QUILLON.EXE"},
        {"Interchange_SenderID", "OLDISID"}, {"Interchange_ReceiverID", "OLDIRID"},
        {"Application_Sender_Code", "OLDASC"}, {"Application_Receiver_Code", "OLDARC"},
        {"FTPAddress", "ftp.old.example"}, {"Date Modified", "2020-01-02T03:04:05.000"}, {"Date Created", "2020-01-02"},
        {"Code_Match", "1"}, {"Entity_Type", "2"}, {"Participating", "0"}, {"Filename ID", "7"},
        {"Maximum Transactions", "50"}, {"Unique_Submission_Number", "9"}, {"FileName", "f"}, {"GroupPractice", "0"},
    };
}

void MwecrFixture::insert(const QVariantMap &values)
{
    QVariantMap row = baseRow(values.value("Code").toString());
    for (auto it = values.begin(); it != values.end(); ++it)
        row[it.key()] = it.value();
    QStringList columns, params;
    int i = 0;
    for (auto it = row.begin(); it != row.end(); ++it, ++i) {
        columns << platform::db::quoteIdentifier(it.key());
        params << QStringLiteral(":p%1").arg(i);
    }
    platform::db::Query q(db, "INSERT INTO \"MWECR\" (" + columns.join(", ") + ") VALUES (" + params.join(", ") + ")");
    i = 0;
    for (auto it = row.begin(); it != row.end(); ++it, ++i)
        q.bind(QStringLiteral(":p%1").arg(i), it.value());
    q.exec();
}

std::vector<QVariantMap> MwecrFixture::rows()
{
    std::vector<QVariantMap> out;
    platform::db::Query q(db, "SELECT * FROM \"MWECR\" ORDER BY \"Code\"");
    q.exec();
    while (q.next()) {
        QVariantMap row;
        const QSqlRecord record = q.record();
        for (int c = 0; c < record.count(); ++c)
            row[record.fieldName(c)] = q.value(c).toString();
        out.push_back(row);
    }
    return out;
}

}  // namespace testsupport
