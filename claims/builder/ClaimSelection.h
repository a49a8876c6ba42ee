#pragma once

#include "claims/builder/BuildSettings.h"
#include "claims/builder/ClaimFilters.h"
#include "claims/builder/ClaimStatements.h"
#include "claims/builder/Row.h"
#include "platform/db/Connection.h"

#include <QHash>
#include <QVariantMap>

#include <optional>
#include <vector>

// The claim selection of one build, on the practice database: which receivers share the file, and
// the payers, billing providers and claims of each receiver. It composes the statements of the data
// version (ClaimStatements) with one condition line per rule and filter, every value bound as a
// parameter, and runs them level by level. A store class: the only SQL of the build driver.
class ClaimSelection {
public:
    // A statement as it is run: its lines and the values of its parameters.
    struct Statement {
        QStringList lines;
        QVariantMap parameters;
        QString text() const { return lines.join(QLatin1Char('\n')); }
    };

    // What decides the selection.
    struct Request {
        ClaimFilters filters;
        QString clearinghouse;
        bool institutional = false;
        bool secondary = false;
        bool thcic = false;            // THCIC data collection: no claim-status condition
        // The run's own receiver row ("Code", "Extra 1", "Extra 3").
        QString receiverCode;
        QString receiverExtra1;
        QString receiverExtra3;
    };

    ClaimSelection(platform::db::Connection &practice, ClaimStatements statements, BuildSettings settings);

    // The most claims one claim statement names by number.
    static constexpr std::size_t MaxClaimsPerStatement = 512;

    void compose(const Request &request);

    // True when the run's own receiver gets a file of its own (AMGP_TX, TMHP, P2PLINK, "Extra 3" SINGLE).
    static bool receiverStandsAlone(const Request &request);

    std::vector<Row> receivers();
    std::vector<Row> payers(const QString &receiver);
    // The billing providers of one payer of the receiver. For a carrier of the receiver's last payers()
    // the providers of all those payers are read by one statement, each row marked with the payer whose
    // carrier the database found equal to the claim's, instead of one run over the claims per payer.
    std::vector<Row> providers(const QString &insurance, const QString &receiver);
    std::vector<Row> claims(const QString &insurance, const QString &provider, const QString &receiver);
    // Every claim the selection takes up for the receiver, whether or not its rows are all there
    // (ClaimStatements::mmoTakenUp), by claim number.
    std::vector<Row> claimsTakenUp(const QString &receiver);
    // The numbers of those claims alone, read without their joined rows.
    std::vector<int> claimNumbersTakenUp(const QString &receiver);

    // Ambulance data: the case's custom data (MWCCD by case number) or the patient's (MWCPD by chart
    // number), as the Ambulance options say; nothing when they are not used.
    void setCustomDataSource(bool useAmbulance, bool fromCase);
    std::vector<Row> customData(const QVariant &caseOrChart);

    const Statement &receiverStatement() const { return receivers_; }
    const Statement &payerStatement() const { return payers_; }
    const Statement &providerStatement() const { return providers_; }
    const Statement &claimStatement() const { return claims_; }
    const Statement &takenUpStatement() const { return takenUp_; }

private:
    std::vector<Row> run(const Statement &statement, const QString &orderBy, const QVariantMap &values);
    // The claim numbers of the receiver's claims by carrier and provider (groupKey), read once per
    // receiver.
    const std::vector<int> *claimGroup(const QString &insurance, const QString &provider, const QString &receiver);
    static QString groupKey(const QString &insurance, const QString &provider);
    // The provider statement for every carrier of `carriers` at once, with the column "Payer Slot":
    // the position in `carriers` of the one the claim's carrier equals. Empty when the statement's
    // text is not the one this expects.
    std::optional<Statement> providersOfCarriers(const QStringList &carriers) const;
    // Rewrites that statement (its select line at `selectAt`) to join the providers' rows to its
    // distinct `claimColumns`; leaves a text it does not expect as it is.
    static void joinProvidersToDistinctClaims(Statement &s, qsizetype selectAt, const QString &claimColumns);
    void readProvidersOfPayers();
    void startPayers(const std::optional<QString> &receiver);

    platform::db::Connection &db_;
    ClaimStatements statements_;
    BuildSettings settings_;
    Statement receivers_, payers_, providers_, claims_, takenUp_, claimGroups_;
    std::optional<QString> groupsReceiver_;   // the receiver whose claim groups are read
    QHash<QString, std::vector<int>> groups_;
    // The carriers of the receiver's last payers() (distinct, in order), and their providers once read.
    std::optional<QString> payersReceiver_;
    QStringList payerCarriers_;
    bool providersOfPayersRead_ = false;
    std::optional<QHash<QString, std::vector<Row>>> providersOfPayers_;   // none: read one by one
    bool useCustomData_ = false;
    bool customFromCase_ = true;
};
