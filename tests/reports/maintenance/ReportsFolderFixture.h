#pragma once

// A reports folder with its index for the maintenance tests: files written with a date, rows added
// beside them, and a fixed today.

#include "platform/ProgressReporter.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "reports/index/EdiFilesStore.h"
#include "tests/support/TestSupport.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

struct ReportsFolderFixture {
    static inline const QDate Today{2024, 6, 30};

    testsupport::TempDir reports;
    platform::db::Connection db;
    platform::FixedClock clock{QDateTime(Today, QTime(9, 0))};

    ReportsFolderFixture();

    QString folder() const { return reports.path(); }
    QString path(const QString &name) const { return reports.file(name); }
    bool hasFile(const QString &name) const;
    QByteArray content(const QString &name) const;

    // Writes the file (dated `date`) into `folder` (the reports folder when empty).
    void writeFile(const QString &name, const QByteArray &content, const QDate &date = Today, const QString &folder = {});
    // Writes the file and its row.
    void addReport(const QString &name, const QString &ext, int type, const QDate &date, const QByteArray &content = "x");
    // Only the row.
    void addRow(const QString &name, const QString &ext, int type, const QDate &date = Today);

    std::optional<EdiFilesStore::Row> row(const QString &name) { return EdiFilesStore(db).find(name); }
    int rowCount();
};

// A progress window that records what it is told.
class RecordingProgress final : public ProgressReporter {
public:
    QStringList steps;
    int begun = -1;
    bool ended = false;
    void beginJob(int itemCount) override { begun = itemCount; }
    void nextItem(const QString &text) override { steps.append(text); }
    void itemProgress(qint64, qint64) override {}
    void endJob() override { ended = true; }
};

// An interchange of one or more transaction sets of `kind`, all on one line as a clearinghouse sends it.
QByteArray Interchange(const char *kind, int sets = 1, const QByteArray &control = "000000001");
