#include "utilities/Tkeylist.h"

#include "utilities/TBaseGpg.h"

#include <stdexcept>

void Tkeylist::Load()
{
    Clear();
    LoadList(Kind::Public);
    LoadList(Kind::Secret);
}

void Tkeylist::LoadList(Kind kind)
{
    const QString listing = kind == Kind::Secret ? QStringLiteral("--list-secret-keys") : QStringLiteral("--list-public-keys");
    QString output;
    if (TGpgStr::Exec({QStringLiteral("--batch"), QStringLiteral("--status-fd"), QStringLiteral("2"), listing,
                       QStringLiteral("--with-fingerprint"), QStringLiteral("--with-colons")},
                      {}, output) != 0)
        return;
    ReadListing(kind, output);
}

void Tkeylist::ReadListing(Kind kind, const QString &listing)
{
    const int primaryType = kind == Kind::Secret ? TGpgkey::Sec : TGpgkey::Pub;
    const int subkeyType = kind == Kind::Secret ? TGpgkey::Ssb : TGpgkey::Sub;
    std::vector<TGpgkey> &keys = kind == Kind::Secret ? secretKeys_ : keys_;
    TGpgkey *primary = nullptr;
    // The record an "fpr" line belongs to: GnuPG 2 lists one after the primary key and one after each
    // subkey, and only the first of them is the primary key's own fingerprint.
    TGpgkey *lastRecord = nullptr;

    for (QString line : listing.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const int type = RecordTypeIndex(line);
        // GnuPG 2 lists the user ID on its own line only: the first one names a key whose line has none.
        if (type == TGpgkey::Uid && primary && primary->userId.isEmpty() && lastRecord == primary) {
            primary->userId = TGpgkey(line).userId;
            continue;
        }
        if (type != primaryType && type != subkeyType && type != TGpgkey::Fpr)
            continue;
        TGpgkey record(line);
        record.recordTypeIndex = type;
        if (type == primaryType) {
            keys.push_back(std::move(record));
            primary = &keys.back();
            lastRecord = primary;
        } else if (!primary) {
            continue;
        } else if (type == subkeyType) {
            primary->AddSubkey(std::move(record));
            lastRecord = &primary->Getsubkey(primary->SubkeyCount() - 1);
        } else {
            lastRecord->setFingerprint(std::move(record));
        }
    }
}

void Tkeylist::Clear()
{
    keys_.clear();
    secretKeys_.clear();
}

const TGpgkey &Tkeylist::Getkey(int index) const
{
    if (index < 0 || index >= Count())
        throw std::out_of_range("Getkey index out of range");
    return keys_[size_t(index)];
}

const TGpgkey &Tkeylist::Getseckey(int index) const
{
    if (index < 0 || index >= SecCount())
        throw std::out_of_range("Getseckey index out of range");
    return secretKeys_[size_t(index)];
}

bool Tkeylist::hasSecretKey(const QString &keyId) const
{
    for (const TGpgkey &key : secretKeys_)
        if (key.keyId.compare(keyId, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
