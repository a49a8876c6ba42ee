#pragma once

#include <QString>
#include <QStringList>

namespace dialup {

// What a session shows while it runs: the session window implements it; tests record it. Every
// call has a default that shows nothing.
class SessionDisplay {
public:
    virtual ~SessionDisplay() = default;

    virtual void showWindow(const QString &reportPath) { (void)reportPath; }
    virtual void closeWindow() {}
    virtual void showStatus(const QString &status) { (void)status; }      // the "Status" box's caption
    virtual void showTrying(const QString &text) { (void)text; }          // mailbox attempt
    virtual void showUserId(const QString &text) { (void)text; }
    virtual void showReports(const QStringList &files) { (void)files; }  // one line per received file
    // The serial device to dial on when none is stored; empty when the user chose none.
    virtual QString chooseModem() { return QString(); }
};

}  // namespace dialup
