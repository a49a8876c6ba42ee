#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// "Tessaline": the about box, with the product's mark, its notices and the running version.
class TfrmSplash : public QDialog {
    Q_OBJECT

public:
    // `fileVersion`: the program's file version ("4.0.0.0"); the running program's by default.
    explicit TfrmSplash(QWidget *parent = nullptr);
    TfrmSplash(const QString &fileVersion, QWidget *parent);

    // The version line, as the caller words it ("Version: 4.0.0.0" in the About box).
    void setVersionText(const QString &text);

    QLabel *imgProduct;
    QLabel *lblNotice1;
    QLabel *lblNotice2;
    QLabel *lblEDIVersion;
    QPushButton *Button1;   // "Close" (also Escape)

public slots:
    void Button1Click();
};
