#pragma once

#include <QDialog>
#include <QList>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

// "Select Trust Level": how far the practice trusts the owner of a key, for its owner trust.
class TfrmTrustLevel : public QDialog {
    Q_OBJECT

public:
    explicit TfrmTrustLevel(QWidget *parent = nullptr);

    QGroupBox *rgTrustLevel;
    QList<QRadioButton *> trustItems;   // "I Don't Know" … "I trust ultimately"
    QPushButton *btnOk;
    QPushButton *btnCancel;

    // Clears the choice and shows the dialog modally: "1" ("I Don't Know") to "5" ("I trust
    // ultimately") on "Ok", empty on "Ok" without a choice and on "Cancel".
    QString InputTrustLevel();

private:
    QButtonGroup *buttons_;
};
