#pragma once

// Cuts an 835 remittance into one interchange per transaction set, each holding the ISA, the GS of its
// group, the transaction's ST to SE, the group's GE and the IEA.

#include <QByteArray>
#include <QStringList>

#include <vector>

namespace reports {

struct Era835Split {
    int interchanges = 0;   // ISA segments met
    // "Multiple ISA segments detected in 835 file." and the like, one per repeated envelope segment kind.
    QStringList messages;
    // One interchange per transaction set, in file order; none unless the file holds exactly one ISA.
    std::vector<QByteArray> transactions;
};

// `normalised` is the 835 one segment per line (x12::NormalizeInterchange).
Era835Split Split835ByTransaction(const QByteArray &normalised);

}  // namespace reports
