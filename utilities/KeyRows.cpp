#include "utilities/KeyRows.h"

#include "utilities/GpgSettings.h"

namespace keyrows {

namespace {

// The sizes of the table's text columns.
constexpr int UserIdSize = 64;
constexpr int ValiditySize = 16;
constexpr int OwnerTrustSize = 24;
constexpr int KeyTypesSize = 7;
constexpr int CipherSize = 7;
constexpr int SizeSize = 10;
constexpr int KeyIdSize = 16;
constexpr int FingerPrintSize = 64;

QString lengthText(int length)
{
    return QString::number(length);
}

}  // namespace

QList<KeyRow> rowsOf(const Tkeylist &keys)
{
    QList<KeyRow> rows;
    for (int i = 0; i < keys.Count(); ++i) {
        const TGpgkey &key = keys.Getkey(i);
        KeyRow row;
        row.keyId = key.keyId.left(KeyIdSize);
        row.userId = key.userId.left(UserIdSize);
        row.validity = TrustText(key.validity).left(ValiditySize);
        row.ownerTrust = TrustText(key.ownerTrust).left(OwnerTrustSize);
        row.fingerPrint = key.fingerprintText().left(FingerPrintSize);
        QString size = lengthText(key.keyLength);
        QString cipher = AlgorithmName(key.algorithm);
        if (key.SubkeyCount() > 0) {
            size += QLatin1Char('/') + lengthText(key.Getsubkey(0).keyLength);
            cipher += QLatin1Char('/') + AlgorithmName(key.Getsubkey(0).algorithm);
        }
        row.size = size.left(SizeSize);
        row.cipher = cipher.left(CipherSize);
        QString types = key.recordType;
        for (int s = 0; s < keys.SecCount(); ++s) {
            if (keys.Getseckey(s).keyId == key.keyId)
                types += QLatin1Char('/') + keys.Getseckey(s).recordType;
        }
        row.keyTypes = types.left(KeyTypesSize);
        rows << row;
    }
    return rows;
}

bool GetKeys(QList<KeyRow> &rows)
{
    if (gpgsettings::GetGpgProgram().isEmpty())
        return false;
    Tkeylist keys;
    keys.Load();
    rows = rowsOf(keys);
    return true;
}

int indexOfKey(const QList<KeyRow> &rows, const QString &keyId)
{
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].keyId.compare(keyId, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

}  // namespace keyrows
