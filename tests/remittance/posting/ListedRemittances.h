#pragma once

#include "PostingFixture.h"

#include "remittance/posting/EraPostingUndo.h"

#include "remittance/viewer/EobsStore.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <map>
#include <memory>
#include <vector>

// The posting fixture's practice and reviewed remittance, received as rows of an 835 list: files
// arrive through AddFile into the 835 folder, and each row gets a work folder holding a copy of the
// reviewed remittance and recording which row it holds, as the viewer leaves it. Row 1's work folder
// is the fixture's own (f.workDb).
class ListedRemittances {
public:
    ListedRemittances();

    // An 835 file of one transaction set paying `amount` under trace "EFT778" (payer "PAYER1", paid
    // 04/30/2026), in interchange `isa13`; the row added for it.
    int arrive(const QString &fileName, const QString &isa13, const QString &amount = QStringLiteral("350.00"),
               const QString &control = QStringLiteral("0001"));
    // The work folder of row `id` (created on first use); `prefix` for a chart prefix's folder.
    platform::db::Connection &work(int id, const QString &prefix = QString());
    posting::PostingResult post(int id, bool confirmed = false, const QString &prefix = QString());
    posting::UndoResult undo(int id, const QString &prefix = QString());
    EobRow row(int id);
    RemittanceListing listing() { return {&eobs, folder835()}; }

    PostingFixture f;
    platform::db::Connection eobs;

private:
    // The 835 folder is the one the fixture's work folder lies in (on a server, the first fixture's).
    QString folder835() const;

    std::map<QString, std::vector<QVariantMap>> reviewed_;   // the reviewed working tables' rows
    std::map<QString, platform::db::Connection *> works_;
    std::vector<std::unique_ptr<platform::db::Connection>> owned_;
};
