#pragma once

#include "platform/transfer/CurlEasy.h"
#include "platform/transfer/TransferResult.h"

#include <QByteArray>
#include <QString>

namespace platform::transfer {

// Synchronous HTTP and HTTPS requests. Each call returns when the answer is complete (or failed),
// with the HTTP status in the result. Only http:// and https:// addresses are followed, redirects
// included, and a redirect from HTTPS never to plain HTTP; certificates are checked against the
// system store.
class HttpClient {
public:
    // How requests reach the server: straight, through the proxy of the environment (http_proxy,
    // https_proxy, no_proxy: the system's settings on Linux), or through the given proxy address.
    enum class Proxy { None, System, Address };

    struct Options {
        int timeoutSeconds = 120;
        Proxy proxy = Proxy::None;
        QString proxyAddress;   // with Proxy::Address, e.g. "http://proxy:3128"
        QString caFile;         // a bundle trusted instead of the system store; empty: the system's
        Progress progress;
    };

    HttpClient();
    explicit HttpClient(Options options);

    // Fetches `url` into the file `path`. The file is replaced only by a complete answer with status
    // 200; any other outcome leaves an existing file as it was and fails.
    Result getToFile(const QString &url, const QString &path);
    // Fetches `url` as bytes. Succeeds on a complete answer with a 2xx status; `body` holds what the
    // server sent in every case.
    Result getText(const QString &url, QByteArray *body);
    // Posts `body` to `url`; the answer as in getText.
    Result post(const QString &url, const QByteArray &body, const QByteArray &contentType, QByteArray *reply);

private:
    Result checkAddress(const QString &url) const;
    void prepare(const QString &url);
    Result perform(const QString &url, const QString &what, bool only200);
    Result finish(const QString &url, Result result, bool only200) const;

    Options options_;
    CurlEasy easy_;
};

}  // namespace platform::transfer
