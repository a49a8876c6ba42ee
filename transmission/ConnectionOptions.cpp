#include "transmission/ConnectionOptions.h"

#include "core/settings/SettingsFiles.h"

const platform::OptionTable<ConnectionOptions> &ConnectionOptions::table()
{
    using O = ConnectionOptions;
    using Table = platform::OptionTable<O>;
    const auto key = [](const char *name, Table::Member member) {
        return Table::Key{int(settings::SettingsFiles::File::SubmitterShared), QStringLiteral("frmFTPSetup"),
                          QString::fromLatin1(name), member};
    };
    static const Table table({
        key("chkPassiveFTP", &O::activeMode),
        key("cbNoDownload", &O::noDownload),
        key("edtgpgReceiver", &O::recipientUserId),
        key("lblRecKeyID", &O::recipientKeyId),
        key("edtgpgSender", &O::senderUserId),
        key("lblSndKeyID", &O::senderKeyId),
        key("rgConnectType", &O::connectionType),
        key("edtP", &O::passPhrase),
    });
    return table;
}

ConnectionOptions ConnectionOptions::load(const settings::SettingsFiles &files)
{
    return files.load(table(), ConnectionOptions{});
}

bool ConnectionOptions::save(const settings::SettingsFiles &files, QString *error) const
{
    return files.save(table(), *this, error);
}

QString ConnectionOptions::chooseType(int type, const QString &clearinghouseCode)
{
    // The transfer client built into the program serves every FTP kind.
    const ConnectionTypeRule::Outcome outcome = ConnectionTypeRule::check(type, clearinghouseCode, true);
    connectionType = outcome.type;
    return outcome.message;
}

bool ConnectionOptions::savePassPhrase(const settings::SettingsFiles &files, QString *error) const
{
    using Key = platform::OptionTable<ConnectionOptions>::Key;
    const auto passPhraseKey = [](const Key &key) {
        return std::get_if<QString ConnectionOptions::*>(&key.member)
            && *std::get_if<QString ConnectionOptions::*>(&key.member) == &ConnectionOptions::passPhrase;
    };
    return files.save(table(), *this, error, passPhraseKey);
}
