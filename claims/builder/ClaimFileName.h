#pragma once

#include "claims/builder/Row.h"

#include <QDateTime>
#include <QString>

// The number and the name of a claim file.
namespace claimfilename {

// 400000000 (professional) or 500000000 (institutional), plus the day of the year times 100000, plus
// the seconds since midnight: nine digits, the same for two files made within one second.
int fileNumber(const QDateTime &now, bool institutional);

// True when the receiver's "Extra 1" names the AMGP_TX receiver.
bool isAmgpTx(const QString &extra1);

struct Name {
    QString fileName;   // without folder; empty when it cannot be used
    QString error;      // why not (a receiver value that is no single file name)
};

// The file name by the clearinghouse's rule, from the run's receiver row ("Extra 1", "Extra 2",
// "FileName", "Transmission Mode") and the moment the name is made:
//   P2PLINK (professional)          Extra 2 + "_P_" + yyyyMMddHHmmss + ".837"
//   AMGP_TX (professional)          "CMPNM_837P_" + yyyyMMddHHmm + "_T.837" in mode "Test", else "_P.837"
//   ZIRMED with a FileName          FileName + "_" + number + ".CLP" (".CLI" institutional)
//   ZIRMED                          number + ".CLP" (".CLI")
//   any other                       number + ".837"
Name make(const QDateTime &now, int fileNumber, bool institutional, const QString &clearinghouse,
          const Row &ediReceiver);

}  // namespace claimfilename
