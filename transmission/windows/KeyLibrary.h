#pragma once

#include <QString>

class QWidget;

// The key windows of the utilities library as Connection Setup opens them: the key picker and the
// key manager, called with length-prefixed texts.
class KeyLibrary {
public:
    explicit KeyLibrary(QWidget *window) : window_(window) {}

    struct ChosenKey {
        QString userId;   // empty on Cancel
        QString keyId;
    };
    // "Select a key".
    ChosenKey chooseKey() const;
    // "Key Management" for the receiver, with the stored pass phrase as the settings hold it.
    void manageKeys(const QString &submitterId, const QString &clearinghouseCode, const QString &rootDataPath,
                    const QString &storedPassPhrase) const;

private:
    QWidget *window_;
};
