#pragma once

#include <QSet>
#include <QString>

// The clearinghouses' own identifiers, bulletin-board numbers and host names that the receiver
// presets write into the practice's EDI receiver row. They are outside parties' data, kept in the
// settings file "receiver-presets.ini" shipped beside the program.
struct ReceiverPresetSettings {
    QString careVuPhone;                 // "(800)555-0105"
    QString availityPhone;
    QString availitySenderId;            // "AV" + eight digits
    QString availityApplicationSenderCode;
    QString availityReceiverId;          // nine digits
    QString gatewayEdi4010ReceiverId;    // nine digits
    QString gatewayEdi5010ReceiverId;
    QString gatewayEdiSftpHost;
    QString realMedApplicationReceiverCode;  // "00-0000000"
    QString realMedFtpHost;
    QString zirMedSshFtpHost;
    QString tmhpProductionId;            // nine digits + "C21" + "P"
    QString tmhpTestId;                  // nine digits + "C21" + "T"
    QString ingenixReceiverId;
    QString ingenixFtpHost;
    QString practiceInsightFtpHost;
    QString emdeonReceiverId;
    QString p2plinkPhone;                // the dial-up number that marks a P2PLINK receiver

    // The values the file marks as placeholders (each section's "Placeholders" names its keys),
    // also followed by "000000" as the GatewayEDI interchange receiver ID uses them. Such a value
    // is never written into a receiver row.
    QSet<QString> placeholders;
    bool isPlaceholder(const QString &value) const { return !value.isEmpty() && placeholders.contains(value); }

    // Set when the file could not be read; the presets are then not to be written.
    QString error;

    static QString shippedPath();
    static ReceiverPresetSettings shipped();
    static ReceiverPresetSettings load(const QString &path);
};
