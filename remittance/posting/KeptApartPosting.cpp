#include "remittance/posting/KeptApartPosting.h"

#include "platform/db/FolderSchemas.h"
#include "remittance/posting/PostingLedger.h"

#include <QFileInfo>

namespace posting {

namespace {

QString folderOf(const platform::db::Connection &work) { return QFileInfo(work.path()).absolutePath() + QLatin1Char('/'); }

}  // namespace

QStringList KeptApartPosting::schemasOf(platform::db::Connection &work)
{
    if (work.engine() != platform::db::Connection::Engine::Postgres)
        return {};
    QStringList out;
    for (const QString &schema : platform::db::folderschemas::keptApartFor(work, folderOf(work))) {
        platform::db::Connection kept;
        kept.openServer(platform::db::Connection::server(), schema);
        if (PostingLedger(kept).holdsPosting())
            out << schema;
    }
    return out;
}

QString KeptApartPosting::message(const platform::db::Connection &work, const QStringList &schemas)
{
    QStringList named;
    for (const QString &schema : schemas)
        named << QLatin1Char('"') + schema + QLatin1Char('"');
    return QStringLiteral("Nothing was undone: the posting of this remittance is not recorded with its working tables in %1. "
                          "It is recorded in the tables of that folder that the upgrade kept apart, in schema %2 of the "
                          "practice database, and its payments are still in the practice.")
        .arg(folderOf(work), named.join(QStringLiteral(", ")));
}

}  // namespace posting
