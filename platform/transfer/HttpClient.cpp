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
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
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
    Result result = finish(url, easy_.perform(QStringLiteral("Error downloading %1").arg(shown(url))), true);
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
    return finish(url, easy_.perform(QStringLiteral("Error downloading %1").arg(shown(url))), false);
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
    Result result = finish(url, easy_.perform(QStringLiteral("Error posting to %1").arg(shown(url))), false);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);
    return result;
}

}  // namespace platform::transfer
