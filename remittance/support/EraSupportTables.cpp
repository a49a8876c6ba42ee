/*
 * Brings code-and-description tables from SQLite files into the product folder's database, either
 * from files beside the program or from downloads. Both routes use readTableFile, which hands back
 * the complete rows or a reason for refusing them, and replaceTable, which rebuilds one table
 * inside the caller's transaction. copyShipped goes table by table with a transaction for each, so
 * one bad file does not stop the next. update first collects the rows of all tables in memory and
 * writes them together at the end.
 */
#include "remittance/support/EraSupportTables.h"

#include "platform/ProgressReporter.h"
#include "platform/db/Query.h"
#include "platform/db/SchemaSteps.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>
#include <utility>
#include <vector>

using platform::db::Query;

namespace erasupport {

namespace {

using Rows = std::vector<std::pair<QString, QString>>;

// The rows of a table file, or why it cannot serve: it is no database, lacks the table or its
// columns, is damaged (a cut-off file fails while its pages are read), or holds no code.
std::optional<Rows> readTableFile(const QString &path, const Table &table, QString *why)
{
    const QString name = QString::fromLatin1(table.name);
    try {
        platform::db::Connection file;
        file.openFile(path);
        if (!file.tableExists(name) || !file.columnExists(name, QStringLiteral("Code"))
            || !file.columnExists(name, QStringLiteral("DESCRIPTION"))) {
            *why = QStringLiteral("it does not hold the table %1").arg(name);
            return std::nullopt;
        }
        // A table name cannot be bound as a parameter, so it goes into the text as a quoted
        // identifier.
        Query q(file, QStringLiteral(R"(SELECT "Code", "DESCRIPTION" FROM %1)").arg(platform::db::quoteIdentifier(name)));
        q.exec();
        Rows rows;
        while (q.next()) {
            const QString code = q.text(QStringLiteral("Code"));
            // One row without a code refuses the whole file; the rows read so far are thrown away,
            // so callers never get a partial table.
            if (code.isEmpty()) {
                *why = QStringLiteral("it holds a row without a code");
                return std::nullopt;
            }
            rows.emplace_back(code, q.value(QStringLiteral("DESCRIPTION")).toString());
        }
        if (rows.empty()) {
            *why = QStringLiteral("its table %1 is empty").arg(name);
            return std::nullopt;
        }
        return rows;
    } catch (const platform::db::Error &e) {
        *why = QStringLiteral("it cannot be read (%1)").arg(e.message());
        return std::nullopt;
    }
}

// Replaces the product folder's table with the rows; the caller holds the transaction.
void replaceTable(platform::db::Connection &product, const Table &table, const Rows &rows)
{
    const QString name = platform::db::quoteIdentifier(QString::fromLatin1(table.name));
    // The table is built anew instead of being emptied, so its columns are exactly these two,
    // whatever the old table or the file had besides.
    product.dropTable(QString::fromLatin1(table.name));
    product.execute(QStringLiteral(R"(CREATE TABLE %1 ("Code" VARCHAR(30), "DESCRIPTION" TEXT))").arg(name));
    // The index is named after its table, such as "ERAadjReasons:CODE"; the colon makes the
    // quoting necessary. It is not unique, so a code that occurs twice in the file is stored
    // twice.
    product.execute(QStringLiteral(R"(CREATE INDEX %1 ON %2 ("Code"))")
                        .arg(platform::db::quoteIdentifier(QString::fromLatin1(table.name) + QStringLiteral(":CODE")), name));
    const QString insert = QStringLiteral(R"(INSERT INTO %1 ("Code", "DESCRIPTION") VALUES (:code, :text))").arg(name);
    for (const auto &[code, text] : rows)
        Query(product, insert).bind(QStringLiteral(":code"), code).bind(QStringLiteral(":text"), text).exec();
}

// %1 takes a clause that starts in lower case or is an error text, and that brings its own full
// stop, because another sentence follows it.
const QString NotUpdated = QStringLiteral("The ERA support data was not updated: %1 The tables in use were kept.");

}  // namespace

QString address(const UpdateServer &server, const Table &table)
{
    // Nothing is put between UpdatePath and "data/", so a path must end with its own slash: "/x/"
    // leads to "/x/data/ERAadjReasons.sqlite".
    return server.updateAddress(server.UpdatePath + QStringLiteral("data/") + QString::fromLatin1(table.fileName));
}

QStringList copyShipped(const QString &programFolder, platform::db::Connection &productFolder, bool keepExisting)
{
    QStringList taken;
    for (const Table &table : Tables) {
        const QString name = QString::fromLatin1(table.name);
        // The folder has to end with a separator, as the file name is appended directly.
        const QString path = programFolder + QString::fromLatin1(table.fileName);
        // This early look spares reading a file that will not be taken; the same question is asked
        // again inside the transaction, where the answer counts.
        if (!QFileInfo::exists(path) || (keepExisting && productFolder.tableExists(name)))
            continue;
        QString why;
        const std::optional<Rows> rows = readTableFile(path, table, &why);
        // The reason is dropped here; the caller can tell only from the table's name missing in
        // the returned list.
        if (!rows)
            continue;
        // In the table turn: workstations starting on a new installation at once take the tables
        // once, and a table another took meanwhile is kept.
        platform::db::Transaction t(productFolder, platform::db::Transaction::Start::Writing);
        platform::db::takeTableTurn(productFolder);
        if (keepExisting && productFolder.tableExists(name))
            continue;
        // A database error while writing is not caught here but reaches the caller; tables
        // committed in earlier rounds stay replaced.
        replaceTable(productFolder, table, *rows);
        t.commit();
        taken << name;
    }
    return taken;
}

UpdateResult update(const UpdateServer &server, platform::db::Connection &productFolder,
                    platform::transfer::HttpClient::Options http, ProgressReporter *progress)
{
    // Ends the progress job from its destructor, so that every early return below closes it too.
    struct Job {
        ProgressReporter *progress;
        ~Job()
        {
            if (progress)
                progress->endJob();
        }
    } job{progress};
    if (progress) {
        progress->beginJob(int(std::size(Tables)));
        // `http` is a copy, so the caller's options stay untouched. The callback must be set
        // before the client is built from them; without a reporter, a callback the caller supplied
        // remains in place.
        http.progress = [progress](qint64 done, qint64 total) {
            progress->itemProgress(done, total);
            return true;
        };
    }

    // The folder and the downloads in it are removed when the function returns.
    QTemporaryDir downloads;
    if (!downloads.isValid())
        return {false, NotUpdated.arg(QStringLiteral("no temporary folder could be made (%1).").arg(downloads.errorString()))};
    platform::transfer::HttpClient client(http);
    std::vector<Rows> fetched;
    for (const Table &table : Tables) {
        const QString fileName = QString::fromLatin1(table.fileName);
        if (progress)
            progress->nextItem(QStringLiteral("Downloading ") + fileName);
        const QString path = downloads.filePath(fileName);
        const platform::transfer::Result got = client.getToFile(address(server, table), path);
        // Error texts come with or without a closing full stop; one is added only where it is
        // lacking.
        if (!got)
            return {false, NotUpdated.arg(got.error.endsWith(QLatin1Char('.')) ? got.error : got.error + QLatin1Char('.'))};
        QString why;
        std::optional<Rows> rows = readTableFile(path, table, &why);
        if (!rows)
            return {false, NotUpdated.arg(QStringLiteral("the file %1 from the update server is not usable: %2.").arg(fileName, why))};
        // Rows are added in the order of Tables, and the write below pairs fetched[i] with
        // Tables[i]; skipping a table here instead of returning would shift that pairing.
        fetched.push_back(std::move(*rows));
    }

    try {
        // The write transaction starts only after the last download, so a slow server does not
        // keep the database locked for other workstations.
        platform::db::Transaction t(productFolder, platform::db::Transaction::Start::Writing);
        platform::db::takeTableTurn(productFolder);
        for (std::size_t i = 0; i < fetched.size(); ++i)
            replaceTable(productFolder, Tables[i], fetched[i]);
        t.commit();
    } catch (const platform::db::Error &e) {
        return {false, NotUpdated.arg(QStringLiteral("the tables could not be written (%1).").arg(e.message()))};
    }
    return {true, QStringLiteral("The ERA support data was updated.")};
}

QString UpdateERASupport(const QString &productFolder, const UpdateServer &server, ProgressReporter *progress)
{
    platform::db::Connection product;
    try {
        product.openFolder(productFolder);
    } catch (const platform::db::Error &e) {
        return NotUpdated.arg(QStringLiteral("the product folder %1 cannot be opened (%2).").arg(productFolder, e.message()));
    }
    return update(server, product, {}, progress).message;
}

}  // namespace erasupport
