#pragma once

#include <QDialog>

class QComboBox;

// Asks which serial device the modem is on: the serial ports of the machine are listed, and a path
// may be typed instead (a device the list does not show, such as a pseudo-terminal).
class ModemChoiceDialog : public QDialog {
    Q_OBJECT
public:
    explicit ModemChoiceDialog(QWidget *parent = nullptr);
    // The chosen device path; empty when the user cancels.
    static QString choose(QWidget *parent);
    QComboBox *cbDevice = nullptr;
};
