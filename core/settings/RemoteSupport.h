#pragma once

#include <QByteArray>
#include <QString>

namespace platform {
class Registry;
}

// Remote support by PIN: the user types the six-digit PIN the support person gives, and the support
// page of the remote-support service receives it as the form field "Code" of a POST. The program has
// no browser of its own: it writes a small local page that posts the form as soon as the desktop's
// browser opens it.
class RemoteSupport {
public:
    static constexpr const char *PinRefused = "Pin Code was not 6 digits.";
    static constexpr const char *PageFileName = "remote-support.html";

    // The support page's address: the product setting "Remote Support Page", or the default.
    static QString pageAddress(const platform::Registry &registry);

    explicit RemoteSupport(QString pageAddress) : address_(std::move(pageAddress)) {}

    // Why the PIN cannot be sent ("Pin Code was not 6 digits." unless its digits are exactly six), or
    // why the page address cannot be used; empty when it can be sent.
    QString refusal(const QString &pin) const;
    // The local page that posts "Code=<pin>" (URL-encoded by the browser) to the support page.
    QByteArray postingPage(const QString &pin) const;
    // Writes the posting page into `folder` (readable by the user only) and returns its path; empty
    // with `error` set when it cannot be written.
    QString writePostingPage(const QString &folder, const QString &pin, QString *error) const;

private:
    QString address_;
};
