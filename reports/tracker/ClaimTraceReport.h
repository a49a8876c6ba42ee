#pragma once

#include "platform/report/ReportDocument.h"
#include "reports/tracker/ClaimDetailsStore.h"

#include <QDateTime>
#include <QString>

namespace tracker {

class TrackerStore;

// The claim trace report: the whole history of one claim from the tracker, one claim band per file
// that carried it (the earliest sent first) with when it was sent and acknowledged, a line per report
// that mentions it with its rejection status, and each report's messages.
class ClaimTraceReport {
public:
    static constexpr const char *Title = "Claim Trace";

    // The patient labels as the report heads every claim band.
    static QString patientName(const ClaimPatient &patient);
    static QString dateOfBirthCaption(const ClaimPatient &patient);
    static QString firstDateOfServiceCaption(const ClaimPatient &patient);

    // Reads the claim's rows and lays the report out. Throws platform::db::Error.
    static report::Document layout(TrackerStore &store, const QString &chart, int claim, const ClaimPatient &patient,
                                   const QDateTime &now);
};

}  // namespace tracker
