#pragma once

#include "platform/db/ServerAddress.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <stdexcept>

namespace platform {
class Registry;
}

namespace demo {

// A problem that stops the demo practice from being made; what() is the message for the user.
class DemoPracticeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct DemoPracticeOptions {
    QString dataFolder;              // the practice's data folder; MWDDF.ADD is made inside it
    std::uint64_t seed = 1;
    int dataVersion = 28;            // MWOPT "Data Version Number"
    int claims = 200;                // everyday claims, besides the special cases
    // Percent of the everyday claims (by claim number) billed to the institutional receiver DEMUB
    // with UB data; 0 leaves every everyday claim professional.
    int institutionalPercent = 0;
    bool replace = false;            // replace an existing practice database
    // A PostgreSQL database to make the practice in instead of the data folder's file; the login
    // is the practice database password setting.
    platform::db::ServerAddress server{};
    // The practice's "today": service, billing and payment dates lie before it. Fixed, so one
    // seed always makes the same file.
    QDate today = QDate(2011, 10, 31);
};

struct DemoPracticeSummary {
    QString databasePath;
    int claims = 0;
    int patients = 0;
    int transactions = 0;
};

inline constexpr int MaximumClaims = 1000000;

// Makes <data folder>/MWDDF.ADD: the schema, then the practice, in one transaction, written to a
// temporary file beside it and renamed into place, so a failure leaves no half-made practice.
// Refuses to replace an existing database unless `replace` is set. With `server` set, the practice
// is made in that database instead (in one transaction as well). Throws DemoPracticeError.
DemoPracticeSummary makeDemoPractice(const DemoPracticeOptions &options);

// Points the practice software's registry values at the practice: "Root Data Path" and
// "Current Practice" under "Software\Medisoft", and the receiver code under
// "Software\Medisoft\EMC Receiver" in the value named by the practice's dictionary path.
// Folders are stored absolute, with a trailing "/". Throws DemoPracticeError.
void registerDemoPractice(platform::Registry &registry, const QString &dataFolder, const QString &rootFolder,
                          const QString &receiverCode);

}  // namespace demo
