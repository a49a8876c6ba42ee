#pragma once

#include "core/data/BillingStatements.h"
#include "core/data/ClaimLookups.h"
#include "core/data/ClearinghouseCodeRule.h"
#include "core/data/ReceiverPresetSettings.h"
#include "core/data/ReceiverPresets.h"
#include "core/data/ReceiverQueries.h"
#include "core/data/RunValues.h"
#include "core/data/VerifyTables.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"

#include <QObject>
#include <QStringList>

#include <functional>

// The program's data module (single instance dmQuery): the two database connections through which
// all practice and own-table work runs, the shared statements on them, and the creation that
// computes the rest of the run-wide values. It shows nothing: the creation returns its messages.
//
// The shared statements are grouped by their users:
//   receivers  qryReceivers, qryEDIReceiver, qryPractice, qryOptions, qryOptionsBillCode, qryMWBSP,
//              qryLastCharge, updtV3, updtPPN_ow, updtPPN_now, qryClaimPrimaryBillingDate
//   claims     the claim builder's lookups (qryCustomData ... qryBadInsured2)
//   verify     the verification tables and the report's tables (AddCVVerify ... tblMWCLA)
//   billing    the marking of sent claims as billed (updtClaimStatus ... updtBillNotes)
// The receiver row's clearinghouse presets are written by SetupReceiver / SetupReceiver5010.
class TdmQuery : public QObject {
    Q_OBJECT

public:
    // What the creation takes from outside: settings, the user's folders, and the question
    // "Choose your receiver" (asked by the caller's window).
    struct Environment {
        ClearinghouseCodeRule::Identifiers identifiers;
        QString appDataFolder;
        QString programFolder;
        QString passwordSetting;
        // Shows "Choose your receiver": the chosen clearinghouse code, empty when cancelled.
        std::function<QString()> chooseClearinghouse;

        // The current user's folders and the shipped settings (no chooser).
        static Environment current();
    };

    struct CreateResult {
        // Texts to show the user, in order (database error, unusable names, data-version warning).
        QStringList messages;
        // False when the run-wide values are incomplete or unusable: the activities stay disabled.
        bool usable = false;
        // Another workstation or program held the practice database locked: nothing was read, and
        // the creation can run again once practiceFree() says so.
        bool practiceBusy = false;
        // The database server refused or went away (platform::db::Error::isServerRefused).
        bool serverRefused = false;
        // A file or folder of the practice this user may not use, or a folder that could not be made
        // (platform::db::Error::isFileRefused): the messages name it and what to change.
        bool filesRefused = false;
    };

    static constexpr int OldestSupportedDataVersion = 22;

    explicit TdmQuery(const platform::Clock &clock, QObject *parent = nullptr);
    ~TdmQuery() override;

    // Opens the practice database and the own table folder and fills the rest of `values`:
    // credentials, submitter ID and password, ClearinghouseCode (asking through the environment
    // when none results, then writing that clearinghouse's presets into the receiver row), the
    // folders (made when missing) and the Medisoft data version. On a server it names the practice's
    // folders for the schemas of their tables and takes over those of earlier versions (FolderSchemas.h),
    // with a message for tables it kept apart.
    CreateResult DataModuleCreate(RunValues &values, const Environment &environment);
    // Whether the practice database can be read at once: false while another workstation or program
    // holds it locked. Reads on a connection of its own that does not wait for the lock.
    static bool practiceFree(const RunValues &values);

    // The clearinghouse presets of the receiver row `receiverCode` / the 5010 receiver row.
    ReceiverPresets::Result SetupReceiver(const QString &clearinghouseCode, const QString &receiverCode);
    ReceiverPresets::Result SetupReceiver5010(const QString &clearinghouseCode, const QString &receiverCode);

    // True unless the clearinghouse is "MCSI"; for "MCSI" only while the latest charge is dated no
    // later than 29 December 2006.
    bool CanTransmit(const QString &clearinghouseCode);
    // Closes both connections.
    void CloseAllQryTbl();

    platform::db::Connection connDatapath;   // the practice database
    platform::db::Connection connCorvessa;   // the own table folder

    ReceiverQueries receivers{connDatapath};
    ClaimLookups claims{connDatapath};
    VerifyTables verify{connCorvessa, connDatapath};
    BillingStatements billing{connDatapath};

private:
    void readReceiverRow(RunValues &values, const ClearinghouseCodeRule &rule);
    void chooseClearinghouse(RunValues &values, const Environment &environment, CreateResult &result);
    void makeFolders(RunValues &values, const Environment &environment, CreateResult &result);
    void readDataVersion(RunValues &values, CreateResult &result);

    const platform::Clock &clock_;
};
