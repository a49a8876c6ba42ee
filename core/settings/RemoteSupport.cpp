/*
 * Checks a typed PIN and the support address, and builds an HTML page that submits itself. The
 * page methods check neither value, so a caller asks refusal() first and goes on only when its
 * answer is empty. The address is fixed at construction and serves both the check and the page.
 */
#include "core/settings/RemoteSupport.h"

#include "platform/Paths.h"
#include "platform/Registry.h"
#include "x12/TextFilters.h"

#include <QFile>
#include <QUrl>

QString RemoteSupport::pageAddress(const platform::Registry &registry)
{
    const QString stored = registry.readString(QStringLiteral("Software\\Tessaline"), QStringLiteral("Remote Support Page"));
    return stored.isEmpty() ? QStringLiteral("https://support.tessaline.example/remote/pin") : stored;
}

QString RemoteSupport::refusal(const QString &pin) const
{
    // Separators do not count: "123-456" passes because six digits remain.
    if (x12::DigitsOnly(pin).size() != 6)
        return QString::fromLatin1(PinRefused);
    // Only a web page: the address comes from a setting and ends up in the browser.
    const QUrl url(address_, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")) || url.host().isEmpty())
        return QStringLiteral("The remote-support page \"%1\" is not a web address.").arg(address_);
    return {};
}

QByteArray RemoteSupport::postingPage(const QString &pin) const
{
    // Both values sit inside quoted attributes, so they are escaped, or a quote would end the
    // attribute. The two-argument arg() fills both markers in one pass, so a "%2F" in the address
    // is not taken for the PIN's marker.
    const QString page = QStringLiteral(
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Tessaline remote support</title></head>\n"
        "<body onload=\"document.forms[0].submit()\">\n"
        "<form method=\"post\" action=\"%1\" enctype=\"application/x-www-form-urlencoded\">\n"
        "<input type=\"hidden\" name=\"Code\" value=\"%2\">\n"
        "<noscript><button type=\"submit\">Connect</button></noscript>\n"
        "</form>\n</body></html>\n")
        .arg(address_.toHtmlEscaped(), pin.toHtmlEscaped());
    return page.toUtf8();
}

QString RemoteSupport::writePostingPage(const QString &folder, const QString &pin, QString *error) const
{
    // No separator is added, so `folder` has to end with one.
    const QString path = folder + QString::fromLatin1(PageFileName);
    QString reason;
    if (!platform::paths::writeFileAtomically(path, postingPage(pin), &reason)) {
        if (error)
            *error = QStringLiteral("The remote-support page could not be written to %1: %2").arg(path, reason);
        return {};
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}
