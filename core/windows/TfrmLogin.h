#pragma once

#include <QDialog>

class QLineEdit;

// "Login": holds the practice database's credentials. The program fills it at start and the windows
// that connect to the practice database read it; it is never shown by the program itself. The
// password is masked on screen and is never written to a log, a report or a file.
class TfrmLogin : public QDialog {
    Q_OBJECT

public:
    explicit TfrmLogin(QWidget *parent = nullptr);

    QLineEdit *edtUserName;   // "User Name": typed letters are shown in upper case
    QLineEdit *mePassword;    // "Password:": every character shown as "*"

    QString userName() const;
    QString password() const;
    void setCredentials(const QString &userName, const QString &password);

public slots:
    void Button1Click();   // "OK": closes the window
    void Button2Click();   // "Cancel" (also Escape): empties both fields and closes the window

protected:
    void showEvent(QShowEvent *event) override;   // FormShow: focus on the user name
    void keyPressEvent(QKeyEvent *event) override;
};
