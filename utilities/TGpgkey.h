#pragma once

#include <QChar>
#include <QString>

#include <memory>
#include <vector>

// One record line of GnuPG's colon-separated key listing ("pub", "sec", "sub", "ssb", "fpr" ...),
// split into its fields. A primary key owns the records of its subkeys and its fingerprint record.
class TGpgkey {
public:
    // Positions of the record types in the listing's record-type list (RecordTypeIndex).
    enum RecordType {
        Pub = 0, Crt = 1, Crs = 2, Sub = 3, Sec = 4, Ssb = 5, Uid = 6, Uat = 7, Sig = 8, Rev = 9,
        Fpr = 10, Pkd = 11, Grp = 12, Rvk = 13, Unknown = 14
    };

    explicit TGpgkey(const QString &line = {}) { ParseLine(line); }
    TGpgkey(const TGpgkey &other);
    TGpgkey &operator=(const TGpgkey &other);
    TGpgkey(TGpgkey &&) noexcept = default;
    TGpgkey &operator=(TGpgkey &&) noexcept = default;
    ~TGpgkey() = default;

    // Reads the fields of one listing line; fields that the line does not have are left empty.
    void ParseLine(const QString &line);

    int recordTypeIndex = Unknown;   // set by the list loader
    QString recordType;              // field 0
    QChar validity;                  // first character of field 1; null when empty
    int keyLength = -1;              // field 2; -1 when empty or not a number
    int algorithm = -1;              // field 3; -1 when empty or not a number
    QString keyId;                   // field 4
    QString creationDate;            // field 5
    QString expirationDate;          // field 6
    QString localId;                 // field 7
    QChar ownerTrust;                // first character of field 8; null when empty
    QString userId;                  // field 9 (on an "fpr" line: the fingerprint)
    QString signatureClass;          // field 10
    QString capabilities;            // field 11
    QString rawLine;

    // The record of the "fpr" line that follows this key in the listing; null when there was none.
    const TGpgkey *fingerprint() const { return fingerprint_.get(); }
    void setFingerprint(TGpgkey record) { fingerprint_ = std::make_unique<TGpgkey>(std::move(record)); }
    // The key's fingerprint as text (empty when the listing gave none).
    QString fingerprintText() const { return fingerprint_ ? fingerprint_->userId : QString(); }

    void AddSubkey(TGpgkey subkey) { subkeys_.push_back(std::move(subkey)); }
    int SubkeyCount() const { return int(subkeys_.size()); }
    // Throws std::out_of_range("Getsubkey index above range") for an index outside the subkeys.
    const TGpgkey &Getsubkey(int index) const;
    TGpgkey &Getsubkey(int index);

private:
    std::unique_ptr<TGpgkey> fingerprint_;
    std::vector<TGpgkey> subkeys_;
};

// The position of a line's record type (its first three characters, in any case) in the record-type
// list "pub crt crs sub sec ssb uid uat sig rev fpr pkd grp rvk"; TGpgkey::Unknown when not there.
int RecordTypeIndex(const QString &line);

// The integer value of a text; -1 when it is empty or not a number.
int SafeStrToInt(const QString &text);

// Words for a validity or owner-trust letter ("f" "Fully Trusted" ...); any other letter as it is.
QString TrustText(QChar letter);

// Words for an algorithm number (1 "RSA", 16, 17, 20); any other number in decimal digits.
QString AlgorithmName(int algorithm);
