#pragma once

#include <QString>

namespace platform {
class Registry;
}

// Where the maker's update server and web service are: host names, the update folder on the server
// and the port both are reached on. Settings of the product's registry key "Updates" (SettingKey);
// a value that is missing or unusable takes the default.
struct UpdateServer {
    static constexpr const char *SettingKey = "Software\\Tessaline\\Updates";
    static constexpr int DefaultPort = 8080;
    static constexpr int StandardPort = 80;

    // The host that serves the update list and the program files ("UpdateHost").
    QString UpdateHost = QStringLiteral("updates.tessaline.invalid");
    // The update folder on that host ("UpdatePath"), with its leading and trailing "/".
    QString UpdatePath = QStringLiteral("/updates31/");
    // The update list and the program files it names come over HTTPS, so that no one on the way can
    // hand the program another file; the setting "UpdateScheme" = "http" allows a plain server.
    bool UpdateSecure = true;
    // The maker's web service ("WebServiceHost"). Its posts carry a practice's key pass phrase, so they
    // go over HTTPS; the setting "WebServiceScheme" = "http" allows a plain service (a test server).
    QString WebServiceHost = QStringLiteral("services.tessaline.invalid");
    bool WebServiceSecure = true;
    // The port of both: the "UpdatePort" setting, or the standard port while "Use Port 80 when
    // downloading updates" is ticked (useStandardPort): the address then names no port, which is 80
    // for HTTP and 443 for HTTPS.
    int UpdatePort = DefaultPort;

    static UpdateServer fromRegistry(const platform::Registry &registry);

    // UpdatePort becomes 80, or the configured port again.
    void useStandardPort(bool use80) { UpdatePort = use80 ? StandardPort : configuredPort; }

    // "http://host[:port]" (or "https://…") followed by `path` (which starts with "/"); the port is left
    // out when it is the standard one.
    QString address(const QString &host, const QString &path, bool secure = false) const;
    QString updateAddress(const QString &path) const { return address(UpdateHost, path, UpdateSecure); }
    // The address of a file in the update folder ("…/updates31/updates31.txt").
    QString updateFileAddress(const QString &name) const { return updateAddress(UpdatePath + name); }
    QString webServiceAddress(const QString &path) const { return address(WebServiceHost, path, WebServiceSecure); }

    int configuredPort = DefaultPort;
};
