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
    } else if (options.clearinghouse == QLatin1String("P2PLINK") && !options.institutional) {
        h.isaSenderId = submitter2;
        h.gsSenderCode = submitter2;
    } else {
        h.isaSenderId = submitter1;
        h.gsSenderCode = submitter2.isEmpty() ? submitter1 : submitter2;
    }
    return h;
}
