#include "utilities/TGpgkey.h"

#include <QStringList>

#include <stdexcept>

namespace {

const QString RecordTypes = QStringLiteral("pub crt crs sub sec ssb uid uat sig rev fpr pkd grp rvk");

QChar firstCharacter(const QString &field)
{
    return field.isEmpty() ? QChar() : field.front();
}

}  // namespace

TGpgkey::TGpgkey(const TGpgkey &other)
    : recordTypeIndex(other.recordTypeIndex), recordType(other.recordType), validity(other.validity),
      keyLength(other.keyLength), algorithm(other.algorithm), keyId(other.keyId),
      creationDate(other.creationDate), expirationDate(other.expirationDate), localId(other.localId),
      ownerTrust(other.ownerTrust), userId(other.userId), signatureClass(other.signatureClass),
      capabilities(other.capabilities), rawLine(other.rawLine),
      fingerprint_(other.fingerprint_ ? std::make_unique<TGpgkey>(*other.fingerprint_) : nullptr),
      subkeys_(other.subkeys_)
{
}

TGpgkey &TGpgkey::operator=(const TGpgkey &other)
{
    if (this != &other) {
        TGpgkey copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void TGpgkey::ParseLine(const QString &line)
{
    rawLine = line;
    const QStringList fields = line.split(QLatin1Char(':'));
    const auto field = [&fields](int index) { return index < fields.size() ? fields[index] : QString(); };
    recordType = field(0);
    validity = firstCharacter(field(1));
    keyLength = SafeStrToInt(field(2));
    algorithm = SafeStrToInt(field(3));
    keyId = field(4);
    creationDate = field(5);
    expirationDate = field(6);
    localId = field(7);
    ownerTrust = firstCharacter(field(8));
    userId = field(9);
    signatureClass = field(10);
    capabilities = field(11);
}

const TGpgkey &TGpgkey::Getsubkey(int index) const
{
    if (index < 0 || index >= SubkeyCount())
        throw std::out_of_range("Getsubkey index above range");
    return subkeys_[size_t(index)];
}

TGpgkey &TGpgkey::Getsubkey(int index)
{
    return const_cast<TGpgkey &>(std::as_const(*this).Getsubkey(index));
}

int RecordTypeIndex(const QString &line)
{
    const QString type = line.left(3).toLower();
    // Only a whole entry of the list counts ("b c" across two entries does not).
    const qsizetype at = type.size() == 3 && !type.contains(QLatin1Char(' ')) ? RecordTypes.indexOf(type) : -1;
    return at < 0 ? TGpgkey::Unknown : int(at / 4);
}

int SafeStrToInt(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : -1;
}

QString TrustText(QChar letter)
{
    switch (letter.unicode()) {
    case '-': return QStringLiteral("Unknown Trust");
    case 'd': return QStringLiteral("Disabled");
    case 'e': return QStringLiteral("The key has expired");
    case 'f': return QStringLiteral("Fully Trusted");
    case 'i': return QStringLiteral("Invalid");
    case 'm': return QStringLiteral("There is marginal trust in this key");
    case 'n': return QStringLiteral("Don't trust this key at all");
    case 'o': return QStringLiteral("Unknown");
    case 'q': return QStringLiteral("Undefined Trust");
    case 'r': return QStringLiteral("Revoked");
    case 'u': return QStringLiteral("Ultimately Trusted");
    default: return letter.isNull() ? QString() : QString(letter);
    }
}

QString AlgorithmName(int algorithm)
{
    switch (algorithm) {
    case 1: return QStringLiteral("RSA");
    case 16: return QStringLiteral("ELGamal (encrypt only)");
    case 17: return QStringLiteral("DSA");
    case 20: return QStringLiteral("ELGamal (sign and encrypt)");
    default: return QString::number(algorithm);
    }
}
