#pragma once

#include "claims/builder/Row.h"

#include <QString>
#include <QStringList>

// A receiver is in production mode when its "Transmission Mode" is exactly "Active" or "Production";
// any other value ("active" included) is test mode.
bool isProductionMode(const QString &transmissionMode);

// The varying elements of the interchange header (ISA) and functional group header (GS) of one
// claim file, from the run's own receiver row.
struct InterchangeHeader {
    // The interchange receiver ID and its qualifier: "Extra 1" ("ZMIXED" when empty; "ZMIXED" for
    // THIN; TMHP's production or test ID), qualifier "ZZ"; a contractor gateway receiver gets "27"
    // (professional) or "28" (institutional) and "Extra 2" + "Extra 1".
    QString receiverQualifier;
    QString receiverId;

    QString isaSenderId;        // ISA06
    QString isaQualifier;       // ISA07
    QString isaReceiverId;      // ISA08
    QString usage;              // ISA15 "P" or "T"
    QString gsSenderCode;       // GS02
    QString gsReceiverCode;     // GS03
    // The receiver columns the two sender IDs come from (empty for the fixed IDs of AVAILITY).
    QString isaSenderColumn;
    QString gsSenderColumn;

    struct Options {
        QString clearinghouse;
        bool institutional = false;
        bool advancedHeaders = false;        // Claim Options "Use advanced header settings."
        QString advancedQualifier;           // Claim Options "Interchange ID Qualifier (ISA07)"
        QString contractorGatewayPhone;      // letters and digits; empty: no contractor gateway
    };

    static InterchangeHeader make(const Row &ediReceiver, const Options &options);

    // The messages of a header no receiver can take: a sender ID that is empty, or a sender or receiver
    // ID longer than the 15 characters of ISA06, GS02 and ISA08 (it is not cut); `receiverCode` names
    // the run's receiver row.
    QStringList problems(const QString &receiverCode) const;
};
