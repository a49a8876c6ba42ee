/*
 * Sets up a temporary reports folder with its index table and puts files, rows or both into it for
 * the tests. The constructor opens the database in that folder and then makes the table, which the
 * row methods need. addReport passes one name and date to writeFile and addRow, so file and row
 * agree; a test that wants a mismatch calls just one of them. Interchange uses no fixture state
 * and only builds X12 text.
 */
#include "ReportsFolderFixture.h"

#include "platform/db/Query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

ReportsFolderFixture::ReportsFolderFixture()
{
    db.openFolder(reports.path());
    EdiFilesStore(db).ensureTable();
}

bool ReportsFolderFixture::hasFile(const QString &name) const
{
    return QFileInfo(path(name)).isFile();
}

QByteArray ReportsFolderFixture::content(const QString &name) const
{
    return testsupport::readFile(path(name));
}

void ReportsFolderFixture::writeFile(const QString &name, const QByteArray &content, const QDate &date,
                                     const QString &folder)
{
    const QString where = folder.isEmpty() ? reports.path() : folder;
    QDir().mkpath(where);
    // Folder and name are joined as they stand, so a folder passed in must end with a slash.
    testsupport::writeFile(where + name, content);
    QFile file(where + name);
    // setFileTime needs an open file, and ReadWrite opens it without truncating what was just
    // written.
    file.open(QIODevice::ReadWrite);
    file.setFileTime(QDateTime(date, QTime(8, 0)), QFileDevice::FileModificationTime);
}

void ReportsFolderFixture::addReport(const QString &name, const QString &ext, int type, const QDate &date,
                                     const QByteArray &content)
{
    writeFile(name, content, date);
    addRow(name, ext, type, date);
}

void ReportsFolderFixture::addRow(const QString &name, const QString &ext, int type, const QDate &date)
{
    EdiFilesStore::Row row;
    row.fileName = name;
    row.ext = ext;
    row.type = type;
    row.date = date;
    EdiFilesStore(db).replace(row);
}

int ReportsFolderFixture::rowCount()
{
    platform::db::Query q(db, QStringLiteral("SELECT COUNT(*) AS \"n\" FROM \"ediFiles\""));
    q.exec();
    q.next();
    return q.integer(QStringLiteral("n"));
}

QByteArray Interchange(const char *kind, int sets, const QByteArray &control)
{
    QByteArray text = "ISA*00*          *00*          *ZZ*SUBMITTER      *ZZ*RECEIVER       *240101*1200*U*00401*"
                      + control + "*0*P*:~GS*HP*A*B*20240101*1200*1*X*004010X091A1~";
    for (int n = 1; n <= sets; ++n) {
        // ST and SE must carry the same number: set 1 gives 0001 in both. One set makes 8 segments
        // in all, ISA and GS, four for the set, then GE and IEA.
        const QByteArray number = QByteArray::number(n).rightJustified(4, '0');
        text += "ST*" + QByteArray(kind) + "*" + number + "~BPR*I*12.5*C*CHK~TRN*1*CHECK" + QByteArray::number(n)
                + "*1~SE*4*" + number + "~";
    }
    return text + "GE*" + QByteArray::number(sets) + "*1~IEA*1*" + control + "~";
}
