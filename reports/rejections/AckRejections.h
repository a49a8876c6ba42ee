#pragma once

#include "reports/rejections/ClaimPosting.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace rejections {

// The rejections a 997 (or a TA1) carries for the claim files the program sent, traced back to claims
// through the claim map of each 837 it names:
// - a transaction set rejected as a whole (AK5 "R") sets its claims back to "ready to send" ("1");
// - a set not accepted (AK5 other than "A") sets the claims that hold a reported segment error (AK3
//   position inside the claim's range) to "rejected" ("3"), which wins over the first rule;
// - an interchange rejected by a TA1 (TA104 "R") sets every claim of the 837 with that interchange
//   control number (TA101) back to "ready to send".
// The 837 is the group control number (AK102) or interchange number (TA101) + ".837" in the reports
// folder, used only when that number is digits.
class AckRejections {
public:
    // The sent file of that name (no folder) from the reports folder; nothing when there is none.
    using SentFile = std::function<std::optional<QByteArray>(const QString &name)>;

    AckRejections(QString reportsFolder, SentFile sentFile)
        : reportsFolder_(std::move(reportsFolder)), sentFile_(std::move(sentFile)) {}

    // The plan of the acknowledgment `text` named `reportName`. An acknowledgment of anything but
    // claims (AK1 other than "HC") gives an empty plan.
    RejectionPlan plan(const QByteArray &text, const QString &reportName) const;

private:
    QString reportsFolder_;
    SentFile sentFile_;
};

}  // namespace rejections
