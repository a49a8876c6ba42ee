#include "claims/builder/InterchangeHeader.h"

#include "x12/TextFilters.h"

bool isProductionMode(const QString &transmissionMode)
{
    return QStringLiteral(";Active;Production;").contains(QLatin1Char(';') + transmissionMode + QLatin1Char(';'));
}

InterchangeHeader InterchangeHeader::make(const Row &ediReceiver, const Options &options)
{
    const auto column = [&ediReceiver](const char *name) { return ediReceiver.text(QString::fromLatin1(name)); };
    const bool production = isProductionMode(column("Transmission Mode"));
    const QString extra1 = column("Extra 1");

    InterchangeHeader h;
    h.receiverId = extra1.isEmpty() ? QStringLiteral("ZMIXED") : extra1;
    if (options.clearinghouse == QLatin1String("THIN"))
        h.receiverId = QStringLiteral("ZMIXED");
    if (options.clearinghouse == QLatin1String("TMHP"))
        h.receiverId = production ? QStringLiteral("206958869S35Z") : QStringLiteral("617591011C21T");
    h.receiverQualifier = QStringLiteral("ZZ");
    if (!options.contractorGatewayPhone.isEmpty()
        && x12::AlphaNumOnly(column("Data Phone")) == options.contractorGatewayPhone) {
        h.receiverQualifier = options.institutional ? QStringLiteral("28") : QStringLiteral("27");
        h.receiverId = column("Extra 2") + extra1;
    }

    const QString submitter1 = column("Submitter ID 1");
    const QString submitter2 = column("Submitter ID 2");
    h.usage = production ? QStringLiteral("P") : QStringLiteral("T");
    h.isaQualifier = h.receiverQualifier;
    h.isaReceiverId = h.receiverId;
    h.gsReceiverCode = h.receiverId;
    if (options.advancedHeaders) {
        h.isaSenderColumn = QStringLiteral("Interchange_SenderID");
        h.gsSenderColumn = QStringLiteral("Application_Sender_Code");
        h.isaSenderId = column("Interchange_SenderID");
        h.isaQualifier = options.advancedQualifier;
        h.isaReceiverId = column("Interchange_ReceiverID");
        h.gsSenderCode = column("Application_Sender_Code");
        h.gsReceiverCode = column("Application_Receiver_Code");
    } else if (options.clearinghouse == QLatin1String("AVAILITY")) {
        h.isaSenderId = QStringLiteral("AV09311993");
        h.isaQualifier = QStringLiteral("01");
        h.isaReceiverId = QStringLiteral("030240928");
        h.gsSenderCode = QStringLiteral("AV01101957");
        h.gsReceiverCode = QStringLiteral("030240928");
    } else if (options.clearinghouse == QLatin1String("TMHP")) {
        h.isaSenderId = submitter1;
        h.usage = QStringLiteral("P");
        h.gsSenderCode = submitter1;
        h.isaSenderColumn = h.gsSenderColumn = QStringLiteral("Submitter ID 1");
    } else if (options.clearinghouse == QLatin1String("P2PLINK") && !options.institutional) {
        h.isaSenderId = submitter2;
        h.gsSenderCode = submitter2;
        h.isaSenderColumn = h.gsSenderColumn = QStringLiteral("Submitter ID 2");
    } else {
        h.isaSenderId = submitter1;
        h.gsSenderCode = submitter2.isEmpty() ? submitter1 : submitter2;
        h.isaSenderColumn = QStringLiteral("Submitter ID 1");
        h.gsSenderColumn = submitter2.isEmpty() ? h.isaSenderColumn : QStringLiteral("Submitter ID 2");
    }
    return h;
}

QStringList InterchangeHeader::problems(const QString &receiverCode) const
{
    // ISA06 and GS02 both hold at most 15 characters.
    constexpr int maxLength = 15;
    QStringList messages;
    const auto check = [&](const QString &id, const QString &column, const char *element) {
        if (id.trimmed().isEmpty())
            messages << QStringLiteral("The receiver %1 has no \"%2\" to send as the sender ID of the claim file (%3).")
                            .arg(receiverCode, column, QLatin1String(element));
        else if (id.size() > maxLength)
            messages << QStringLiteral("The receiver %1 has the sender ID \"%2\" in \"%3\", longer than the %4 "
                                       "characters of the claim file's %5.")
                            .arg(receiverCode, id, column)
                            .arg(maxLength)
                            .arg(QLatin1String(element));
    };
    check(isaSenderId, isaSenderColumn, "ISA06");
    if (gsSenderColumn != isaSenderColumn || gsSenderCode != isaSenderId)
        check(gsSenderCode, gsSenderColumn, "GS02");
    if (isaReceiverId.size() > maxLength)
        messages << QStringLiteral("The receiver %1 has the interchange receiver ID \"%2\", longer than the %3 "
                                   "characters of the claim file's ISA08.")
                        .arg(receiverCode, isaReceiverId)
                        .arg(maxLength);
    return messages;
}
