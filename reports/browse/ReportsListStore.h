#pragma once

#include "platform/db/Connection.h"
#include "reports/index/EdiFilesStore.h"

#include <QList>
#include <QString>

// What the reports window reads and changes of the reports index (ediFiles): the list in date order,
// the printed and processed flags, the unprinted and unprocessed reports, and removing a row.
class ReportsListStore {
public:
    using Row = EdiFilesStore::Row;

    // "All Files", or the reports and replies ("Response Reports": Type 10 and 8).
    enum class Filter { AllFiles, Reports };

    explicit ReportsListStore(platform::db::Connection &reports) : db_(reports) {}

    // Throws platform::db::Error (as every method here).
    QList<Row> list(Filter filter);
    void setPrinted(const QString &fileName, bool printed);
    void setProcessed(const QString &fileName, bool processed);
    void markAllPrinted();
    void markAllProcessed();
    // Reports (Type 10) not printed, XML files left out.
    QList<Row> unprinted();
    // Reports that carry rejections and are not processed: CareVu responses (Type 10, RSP) and
    // every 997, IBR, EBR and DPR; in file-name order.
    QList<Row> unprocessed();
    // The rows of one Type and kind (the files the claim tracker is fed with).
    QList<Row> rowsOf(int type, const QString &ext);
    // The files the claim tracker is fed with by "Add All to Claims Tracker", in feeding order: claim
    // files, acknowledgments (Type 8 as earlier versions kept them, and Type 10 as this program
    // registers them), Availity's reports (AVAILITY) or CareVu's responses (CAREVU), and 835 rows of
    // earlier versions.
    QList<Row> trackerFeed(const QString &clearinghouseCode);
    // Deletes the row of that name, compared in upper case.
    void remove(const QString &fileName);

private:
    QList<Row> rows(const QString &sql, const QList<std::pair<QString, QVariant>> &values = {});

    platform::db::Connection &db_;
};
