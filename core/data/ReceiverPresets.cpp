#include "core/data/ReceiverPresets.h"

namespace {

const QString kSuffix000000 = QStringLiteral("000000");

// "Submitter ID 2" when it is set and differs from "Submitter ID 1"; else "Submitter ID 1".
QString sub2Rule(const ReceiverRow &row)
{
    return !row.submitterId2.isEmpty() && row.submitterId2 != row.submitterId1 ? row.submitterId2 : row.submitterId1;
}

// TMHP's test interchange ID only for the exact mode "Test"; the production ID otherwise.
QString tmhpId(const ReceiverRow &row, const ReceiverPresetSettings &s)
{
    return row.transmissionMode == QLatin1String("Test") ? s.tmhpTestId : s.tmhpProductionId;
}

// Sender and receiver IDs for the code: sender ID, receiver ID, application sender, application receiver.
struct Ids {
    QString isid, irid, ascod, arcod;
};

}  // namespace

ReceiverPresets::ReceiverPresets(platform::db::Connection &practice, QString clearinghouseCode,
                                 const platform::Clock &clock, ReceiverPresetSettings settings)
    : db_(practice), clearinghouseCode_(std::move(clearinghouseCode)), clock_(clock), settings_(std::move(settings))
{
}

ReceiverPresetColumns ReceiverPresets::presetColumns(const QString &code, const ReceiverRow &row,
                                                     const ReceiverPresetSettings &s)
{
    ReceiverPresetColumns c;
    c.extra1 = code;
    if (code == QLatin1String("CAREVU"))
        c.dataPhone = s.careVuPhone;
    else if (code == QLatin1String("AVAILITY"))
        c.dataPhone = s.availityPhone;
    c.ftpAddress = row.ftpAddress;

    const QString &sub1 = row.submitterId1;
    Ids ids;
    if (code == QLatin1String("AVAILITY")) {
        ids = {s.availitySenderId, s.availityReceiverId, s.availityApplicationSenderCode, s.availityReceiverId};
    } else if (code == QLatin1String("GATEWAYEDI")) {
        ids = {sub1, s.gatewayEdi4010ReceiverId + kSuffix000000, sub1, s.gatewayEdi4010ReceiverId};
        c.ftpAddress = s.gatewayEdiSftpHost;
    } else if (code == QLatin1String("REALMED")) {
        ids = {sub1, QStringLiteral("REALMED"), sub1, s.realMedApplicationReceiverCode};
        c.ftpAddress = s.realMedFtpHost;
    } else if (code == QLatin1String("ZIRMED")) {
        ids = {sub1, QStringLiteral("ZIRMED"), sub1, QStringLiteral("ZIRMED")};
        c.ftpAddress = s.zirMedSshFtpHost;
    } else if (code == QLatin1String("TMHP")) {
        ids = {sub1, tmhpId(row, s), sub1, tmhpId(row, s)};
    } else if (code == QLatin1String("INGENIX")) {
        ids = {row.submitterId2, s.ingenixReceiverId, row.submitterId2, row.submitterId2};
        c.ftpAddress = s.ingenixFtpHost;
    } else if (code == QLatin1String("PRACTICEINSIGHT")) {
        ids = {sub1, tmhpId(row, s), sub1, tmhpId(row, s)};
        c.ftpAddress = s.practiceInsightFtpHost;
    } else if (code == QLatin1String("EMDEON")) {
        ids = {sub1, s.emdeonReceiverId, sub1, s.emdeonReceiverId};
    } else {
        ids = {sub1, code, sub2Rule(row), code};
    }
    c.interchangeSenderId = ids.isid;
    c.interchangeReceiverId = ids.irid;
    c.applicationSenderCode = ids.ascod;
    c.applicationReceiverCode = ids.arcod;
    return c;
}

NewReceiverRow ReceiverPresets::receiver5010(const QString &code, const ReceiverRow &row,
                                             const ReceiverPresetSettings &s)
{
    NewReceiverRow r;
    r.submitterId1 = row.submitterId1;
    r.submitterPassword1 = row.submitterPassword1;
    ReceiverPresetColumns &c = r.columns;
    c.extra1 = code;
    c.ftpAddress = row.ftpAddress;

    const QString &sub1 = row.submitterId1;
    Ids ids;
    if (code == QLatin1String("CAREVU")) {
        r.code = QStringLiteral("CAR50");
        r.name = QStringLiteral("Healthsmart(CareVu) 5010");
        c.dataPhone = s.careVuPhone;
        ids = {sub1, code, sub2Rule(row), code};
    } else if (code == QLatin1String("AVAILITY")) {
        r.code = QStringLiteral("AVA50");
        r.name = QStringLiteral("Availity 5010");
        c.dataPhone = s.availityPhone;
        ids = {s.availitySenderId, s.availityReceiverId, s.availityApplicationSenderCode, s.availityReceiverId};
    } else if (code == QLatin1String("GATEWAYEDI")) {
        r.code = QStringLiteral("GWE50");
        r.name = QStringLiteral("GatewayEDI 5010");
        ids = {sub1, s.gatewayEdi5010ReceiverId + kSuffix000000, sub1, s.gatewayEdi5010ReceiverId};
        c.ftpAddress = s.gatewayEdiSftpHost;
    } else if (code == QLatin1String("TMHP")) {
        r.code = QStringLiteral("TMH50");
        r.name = QStringLiteral("TMHP 5010");
        ids = {sub1, tmhpId(row, s), sub1, tmhpId(row, s)};
    } else {
        r.code = QStringLiteral("GEN50");
        r.name = QStringLiteral("Generic 5010");
        ids = {sub1, code, sub2Rule(row), code};
    }
    c.interchangeSenderId = ids.isid;
    c.interchangeReceiverId = ids.irid;
    c.applicationSenderCode = ids.ascod;
    c.applicationReceiverCode = ids.arcod;
    return r;
}

QStringList ReceiverPresets::keepPlaceholders(ReceiverPresetColumns &c, const ReceiverPresetColumns &current,
                                              const ReceiverPresetSettings &s)
{
    QStringList kept;
    const auto keep = [&](QString &value, const QString &currentValue, const char *column) {
        if (!s.isPlaceholder(value))
            return;
        value = currentValue;
        kept << QString::fromLatin1(column);
    };
    keep(c.dataPhone, current.dataPhone, "Data Phone");
    keep(c.interchangeSenderId, current.interchangeSenderId, "Interchange_SenderID");
    keep(c.interchangeReceiverId, current.interchangeReceiverId, "Interchange_ReceiverID");
    keep(c.applicationSenderCode, current.applicationSenderCode, "Application_Sender_Code");
    keep(c.applicationReceiverCode, current.applicationReceiverCode, "Application_Receiver_Code");
    keep(c.ftpAddress, current.ftpAddress, "FTPAddress");
    return kept;
}

QString ReceiverPresets::placeholderNotice(const QString &receiverCode, const QStringList &columns) const
{
    if (columns.isEmpty())
        return {};
    return QStringLiteral(
               "These values of the EDI receiver \"%1\" were not filled in, because the clearinghouse settings file "
               "\"receiver-presets.ini\" holds placeholders for them, not %2's own values: %3. Enter %2's values "
               "in that EDI receiver in the practice software, or put them into \"receiver-presets.ini\" beside the "
               "program and take them off its \"Placeholders\" lists.")
        .arg(receiverCode, clearinghouseCode_, columns.join(QStringLiteral(", ")));
}

ReceiverPresets::Result ReceiverPresets::SetupReceiver(const QString &receiverCode)
{
    if (!settings_.error.isEmpty())
        return {false, settings_.error, {}, {}};
    try {
        ReceiverRowStore store(db_);
        const std::optional<ReceiverRow> row = store.read(receiverCode);
        if (!row)
            return {};
        ReceiverPresetColumns columns = presetColumns(clearinghouseCode_, *row, settings_);
        // A placeholder never reaches the row: the column keeps what it holds.
        const ReceiverPresetColumns current{{}, row->dataPhone, row->interchangeSenderId, row->interchangeReceiverId,
                                            row->applicationSenderCode, row->applicationReceiverCode, row->ftpAddress};
        const QStringList kept = keepPlaceholders(columns, current, settings_);
        const bool written = store.updatePresets(receiverCode, columns) > 0;
        return {written, {}, kept, placeholderNotice(receiverCode, kept)};
    } catch (const platform::db::Error &e) {
        return {false, e.message(), {}, {}};
    }
}

ReceiverPresets::Result ReceiverPresets::SetupReceiver5010(const QString &receiverCode)
{
    if (!settings_.error.isEmpty())
        return {false, settings_.error, {}, {}};
    try {
        ReceiverRowStore store(db_);
        // Without a current row the new row starts from empty submitter values.
        const ReceiverRow row = store.read(receiverCode).value_or(ReceiverRow{});
        NewReceiverRow added = receiver5010(clearinghouseCode_, row, settings_);
        // A placeholder never reaches the new row: the column stays empty.
        const QStringList kept = keepPlaceholders(added.columns, ReceiverPresetColumns{}, settings_);
        store.insert5010(added, clock_.now());
        return {true, {}, kept, placeholderNotice(added.code, kept)};
    } catch (const platform::db::Error &e) {
        if (e.isUniqueViolation())
            return {};
        return {false, e.message(), {}, {}};
    }
}
