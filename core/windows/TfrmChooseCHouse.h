#pragma once

#include <QDialog>

class RadioGroup;

// "Choose your receiver": asks for the clearinghouse when the receiver row names none. Its items are
// receiverChoices() in that order; the Clearinghouse/EDI Vendor window reads the chosen index.
class TfrmChooseCHouse : public QDialog {
    Q_OBJECT

public:
    explicit TfrmChooseCHouse(QWidget *parent = nullptr);

    RadioGroup *rgReceiver;   // "Submit Claims to"; no item chosen at creation

    // Shows the window modally: Accepted for "OK" with a clearinghouse chosen, Rejected for "Cancel"
    // (and for "OK" with none chosen, which leaves the code empty like "Cancel").
    int ChooseCHouse();

    // Chooses the item whose text is `code`; no item when the code is not among them ("THIN").
    void selectCode(const QString &code);
    // The chosen item's code; empty when none is chosen.
    QString selectedCode() const;
};
