#include "platform/transfer/HttpClient.h"

#include "platform/transfer/PartialFile.h"

#include <QUrl>

#include <curl/curl.h>

namespace platform::transfer {

namespace {

// An address as it may appear in a message: without any user name or password in it.
QString shown(const QString &url)
{
    return QUrl(url).toDisplayString(QUrl::RemoveUserInfo);
}

bool isSecure(const QString &url)
{
    return QUrl(url).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

}  // namespace

HttpClient::HttpClient() : HttpClient(Options()) {}

HttpClient::HttpClient(Options options) : options_(std::move(options)) {}

Result HttpClient::checkAddress(const QString &url) const
{
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (parsed.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !parsed.host().isEmpty())
        return {true, 0, 0, {}};
    return {false, CURLE_URL_MALFORMAT, 0, QStringLiteral("%1 is not an HTTP address.").arg(shown(url))};
}

void HttpClient::prepare(const QString &url)
{
    easy_.prepare(options_.timeoutSeconds, options_.caFile, options_.progress);
    CURL *curl = easy_.handle();
    curl_easy_setopt(curl, CURLOPT_URL, url.toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect never lowers the scheme: what was to go over HTTPS (a pass phrase in a post) must not
    // be sent on in the clear.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, isSecure(url) ? "https" : "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    switch (options_.proxy) {
    case Proxy::None:
        curl_easy_setopt(curl, CURLOPT_PROXY, "");   // also ignores the environment's proxy
        break;
    case Proxy::System:
        break;   // libcurl takes http_proxy, https_proxy and no_proxy from the environment
    case Proxy::Address:
        curl_easy_setopt(curl, CURLOPT_PROXY, options_.proxyAddress.toUtf8().constData());
        break;
    }
}

Result HttpClient::perform(const QString &url, const QString &what, bool only200)
{
    Result result = easy_.perform(what);
    if (!result.ok && result.code == CURLE_UNSUPPORTED_PROTOCOL && isSecure(url)) {
        const char *next = nullptr;
        curl_easy_getinfo(easy_.handle(), CURLINFO_REDIRECT_URL, &next);
        result.error = easy_.mask(QStringLiteral("%1: the server sent the request on to %2, which is not secure; it was "
                                                 "not followed.")
                                      .arg(what, next ? shown(QString::fromUtf8(next)) : QStringLiteral("an address")));
    }
    return finish(url, result, only200);
}

Result HttpClient::finish(const QString &url, Result result, bool only200) const
{
    if (!result.ok)
        return result;
    const bool accepted = only200 ? result.status == 200 : (result.status >= 200 && result.status < 300);
    if (!accepted) {
        result.ok = false;
        result.error = QStringLiteral("Error downloading %1: the server answered with HTTP status %2.")
                           .arg(shown(url))
                           .arg(result.status);
    }
    return result;
}

Result HttpClient::getToFile(const QString &url, const QString &path)
{
    if (Result bad = checkAddress(url); !bad)
        return bad;
    PartialFile file(path);
    Result opened;
    if (!file.open(&opened.error))
        return opened;
    prepare(url);
    easy_.setSink([&file](const char *data, size_t size) { return file.write(data, size); });
    Result result = perform(url, QStringLiteral("Error downloading %1").arg(shown(url)), true);
    if (result.ok && !file.commit(&result.error))
        result.ok = false;
    return result;   // an uncommitted download is removed with `file`
}

Result HttpClient::getText(const QString &url, QByteArray *body)
{
    if (Result bad = checkAddress(url); !bad)
        return bad;
    body->clear();
    prepare(url);
    easy_.setSink([body](const char *data, size_t size) {
        body->append(data, qsizetype(size));
        return size;
    });
    return perform(url, QStringLiteral("Error downloading %1").arg(shown(url)), false);
}

Result HttpClient::post(const QString &url, const QByteArray &body, const QByteArray &contentType, QByteArray *reply)
{
    if (Result bad = checkAddress(url); !bad)
        return bad;
    reply->clear();
    prepare(url);
    CURL *curl = easy_.handle();
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
    const QByteArray header = "Content-Type: " + contentType;
    curl_slist *headers = curl_slist_append(nullptr, header.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    easy_.setSink([reply](const char *data, size_t size) {
        reply->append(data, qsizetype(size));
        return size;
    });
    Result result = perform(url, QStringLiteral("Error posting to %1").arg(shown(url)), false);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);
    return result;
}

}  // namespace platform::transfer
