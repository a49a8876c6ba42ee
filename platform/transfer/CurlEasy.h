#pragma once

#include "platform/transfer/TransferResult.h"

#include <QByteArray>
#include <QString>

#include <functional>

typedef void CURL;

namespace platform::transfer {

// One libcurl easy handle and what every request on it shares: time-outs, the progress callback,
// the certificate store, the error text and the masking of a secret in that text. The handle keeps
// its live connection between requests, so a remote session is one login however many commands it
// runs. Used by HttpClient and FtpClient only.
class CurlEasy {
public:
    CurlEasy();
    ~CurlEasy();
    CurlEasy(const CurlEasy &) = delete;
    CurlEasy &operator=(const CurlEasy &) = delete;

    CURL *handle() const { return curl_; }

    // Clears the options of the previous request (the connection stays) and sets the shared ones:
    // `timeoutSeconds` bounds connecting, each server reply and any stall of the data; `caFile`, when
    // not empty, is the one certificate bundle trusted instead of the system store. A transfer slower
    // than `slowBytesPerSecond` for `slowSeconds` (0: the time-out) is stopped.
    void prepare(int timeoutSeconds, const QString &caFile, const Progress &progress, int slowBytesPerSecond = 1,
                 int slowSeconds = 0);

    // Text passed here never appears in an error or a reply line (a password, a pass phrase).
    void setSecret(const QString &secret) { secret_ = secret; }
    // Receives each line the server answers (FTP replies, HTTP headers), for a status log.
    void setReplyListener(std::function<void(const QString &)> listener) { replyListener_ = std::move(listener); }

    // Body and upload plumbing: the body goes to `sink`, the upload comes from `source`. Each returns
    // the bytes it took or gave; a short count stops the transfer.
    void setSink(std::function<size_t(const char *, size_t)> sink);
    void setSource(std::function<size_t(char *, size_t)> source);

    // Runs the request. `what` names it in an error ("Could not list /out/: ...").
    Result perform(const QString &what);
    // Asks the request under way to stop at its next step (it then fails as cancelled); safe to call
    // from any of the request's own callbacks. Does nothing between requests.
    void cancel() { cancelled_ = true; }
    // Stops the request under way as cancel() does, failing it with `reason` (a limit it passed).
    void stop(const QString &reason)
    {
        cancelled_ = true;
        stopReason_ = reason;
    }
    bool stopped() const { return !stopReason_.isEmpty(); }
    bool performing() const { return performing_; }

    QString mask(const QString &text) const;

private:
    static size_t writeThunk(char *data, size_t size, size_t count, void *self);
    static size_t readThunk(char *data, size_t size, size_t count, void *self);
    static int progressThunk(void *self, long long dlTotal, long long dlNow, long long ulTotal, long long ulNow);
    static int debugThunk(CURL *, int type, char *data, size_t size, void *self);

    CURL *curl_ = nullptr;
    char errorBuffer_[256 + 1] = {};
    Progress progress_;
    std::function<size_t(const char *, size_t)> sink_;
    std::function<size_t(char *, size_t)> source_;
    std::function<void(const QString &)> replyListener_;
    QString secret_;
    QString lastReply_;
    QString stopReason_;
    int slowBytesPerSecond_ = 1;
    int slowSeconds_ = 0;
    bool cancelled_ = false;
    bool performing_ = false;
};

}  // namespace platform::transfer
