#pragma once

#include "platform/db/Connection.h"
#include "remittance/viewer/EobWorkFolder.h"
#include "remittance/viewer/EobsStore.h"
#include "remittance/viewer/RemittanceListing.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What the 835 viewer does with the list of received remittances, without asking anyone: the list
// (EOBS) in the 835 folder, the payer-to-carrier mapping (PAYERIDS) and the carriers' posting options
// (InsuranceCodes) in the own table folder, each remittance's work folder, and its file.
class RemittanceList {
public:
    struct Connections {
        platform::db::Connection &eobs;           // the 835 folder
        platform::db::Connection &ownTables;      // PAYERIDS, InsuranceCodes, APADJS, APREMS
        platform::db::Connection &productFolder;  // ERA support tables
        platform::db::Connection &practice;       // MWINS
    };
    // The ERA setup options the viewer follows.
    struct Options {
        bool useChartPrefix = false;
        QString chartPrefix;
        bool adjudicationDateAsDefault = false;   // "Use Adjudication date as the default date."
    };

    // `reportsFolder` ends with "/"; the 835 folder is its "835/".
    RemittanceList(Connections connections, QString reportsFolder);

    // Opens the list's tables on their folders and creates those that are missing (EOBS, PAYERIDS,
    // InsuranceCodes, APADJS, APREMS). Throws platform::db::Error.
    void open();

    const QString &remittanceFolder() const { return folder835_; }
    // The list and its folder, for the posting of one of its remittances.
    RemittanceListing listing() const { return {&c_.eobs, folder835_}; }
    QString autopostLog() const { return reportsFolder_ + QStringLiteral("835Autopost.log"); }

    std::vector<EobRow> rows() { return eobs_.all(); }
    std::optional<EobRow> row(int id) { return eobs_.find(id); }
    EobsStore &store() { return eobs_; }

    // The insurance carrier of the remittance: its own, or while it has none the one remembered for
    // its payer, which is then kept with the remittance. Empty when neither is known.
    QString findInsurance(EobRow &eob);
    // The user chose `code` for the remittance: kept with it, remembered for its payer, and the
    // carrier gets its posting options row when it has none. An empty code only clears the row's.
    void chooseInsurance(EobRow &eob, const QString &code);
    // Whether the practice has the carrier (MWINS).
    bool carrierExists(const QString &code);
    // The practice's carriers by code, for the user's choice.
    struct Carrier {
        QString code, name, street1, street2, city, state, zip;
    };
    std::vector<Carrier> carriers();
    // The codes of the carriers whose payer ID is `payerId`: "PrimaryClaimsPayerID" from data version
    // 27 on, the "EMC Payor Number" before.
    QStringList carriersWithPayerId(const QString &payerId, int dataVersion);
    // Adds the carrier's default posting options when it has none (SaveInsuranceDef).
    void saveInsuranceDef(const QString &code);

    EobWorkFolder workFolder(const EobRow &eob, const Options &options) const;
    // Opens `work` on the remittance's working tables, building them first when needed; true when
    // built now. Throws as EobWorkFolder::prepare.
    bool prepareWork(const EobRow &eob, const Options &options, platform::db::Connection &work,
                     ProgressReporter *progress = nullptr);
    // Opens `work` on the remittance's working tables when they are built and need nothing more
    // (EobWorkFolder::openBuilt); false, with nothing written, otherwise.
    bool openBuiltWork(const EobRow &eob, const Options &options, platform::db::Connection &work);
    // The date posting starts with: the payment date with the option on, else today.
    static QDate postingDate(const EobRow &eob, const Options &options, const QDate &today);

    // Which claims a print takes.
    enum class ClaimFilter { All, Denied, Reversals };
    // How many claims of the open working tables pass the filter.
    static int claimCount(platform::db::Connection &work, ClaimFilter filter);

    // Archived on or off on each of the rows.
    void setArchived(const std::vector<int> &ids, bool archived);

    // Copies the remittance's file to `target`, never over an existing file. False with `error`.
    bool copyFile(const EobRow &eob, const QString &target, QString *error) const;
    // Copies the file into the ERA export folder under its own name, never over an existing file.
    // Returns the message for the user; empty when it was copied or refused for an existing file.
    QString exportFile(const EobRow &eob, const QString &exportFolder) const;

private:
    Connections c_;
    QString reportsFolder_;
    QString folder835_;
    EobsStore eobs_;
};
