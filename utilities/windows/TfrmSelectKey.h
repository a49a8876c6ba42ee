#pragma once

#include <QDialog>

class QPushButton;
class QStandardItemModel;
class QTableView;

namespace platform {
class Prompter;
}

// "Select a key": the public keys of the GnuPG home by name and key ID, for the user to pick one.
class TfrmSelectKey : public QDialog {
    Q_OBJECT

public:
    TfrmSelectKey(platform::Prompter &prompter, QWidget *parent = nullptr);

    QTableView *grdKeys;
    QPushButton *btnOk;
    QPushButton *btnCancel;

    // Lets the user choose a key: returns its user ID and puts its key ID into `keyId`; both empty
    // after "&Cancel". Without key rings in the GnuPG home it says so, returns an empty user ID and
    // leaves `keyId` as it was.
    QString ChooseKey(QString &keyId);
    // Whether the GnuPG home holds key rings to choose from.
    static bool hasKeyRings();

private:
    void take();

    platform::Prompter &prompter_;
    QStandardItemModel *memKeys_;
    QString name_;
    QString keyId_;
};
