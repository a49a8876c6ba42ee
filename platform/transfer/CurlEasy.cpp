#include "platform/transfer/CurlEasy.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace platform::transfer {

namespace {

void initialiseOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

CurlEasy::CurlEasy()
{
    initialiseOnce();
    curl_ = curl_easy_init();
}

CurlEasy::~CurlEasy()
{
    if (curl_)
        curl_easy_cleanup(curl_);
}

void CurlEasy::prepare(int timeoutSeconds, const QString &caFile, const Progress &progress, int slowBytesPerSecond,
                       int slowSeconds)
{
    curl_easy_reset(curl_);
    sink_ = nullptr;
    source_ = nullptr;
    progress_ = progress;
    cancelled_ = false;
    stopReason_.clear();
    errorBuffer_[0] = '\0';

    const long seconds = timeoutSeconds > 0 ? timeoutSeconds : 120;
    curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, errorBuffer_);
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, seconds);
    curl_easy_setopt(curl_, CURLOPT_SERVER_RESPONSE_TIMEOUT, seconds);
    slowBytesPerSecond_ = std::max(slowBytesPerSecond, 1);
    slowSeconds_ = slowSeconds > 0 ? slowSeconds : int(seconds);
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_LIMIT, long(slowBytesPerSecond_));
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_TIME, long(slowSeconds_));
    if (!caFile.isEmpty())
        curl_easy_setopt(curl_, CURLOPT_CAINFO, caFile.toLocal8Bit().constData());

    curl_easy_setopt(curl_, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl_, CURLOPT_XFERINFOFUNCTION, &CurlEasy::progressThunk);
    curl_easy_setopt(curl_, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(curl_, CURLOPT_DEBUGFUNCTION, &CurlEasy::debugThunk);
    curl_easy_setopt(curl_, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(curl_, CURLOPT_VERBOSE, 1L);   // feeds debugThunk, which keeps the replies
    lastReply_.clear();
}

void CurlEasy::setSink(std::function<size_t(const char *, size_t)> sink)
{
    sink_ = std::move(sink);
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &CurlEasy::writeThunk);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, this);
}

void CurlEasy::setSource(std::function<size_t(char *, size_t)> source)
{
    source_ = std::move(source);
    curl_easy_setopt(curl_, CURLOPT_READFUNCTION, &CurlEasy::readThunk);
    curl_easy_setopt(curl_, CURLOPT_READDATA, this);
}

Result CurlEasy::perform(const QString &what)
{
    performing_ = true;
    const CURLcode rc = curl_easy_perform(curl_);
    performing_ = false;
    Result result;
    result.code = int(rc);
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &result.status);
    if (rc == CURLE_OK && !cancelled_) {
        result.ok = true;
        return result;
    }
    QString detail;
    if (!stopReason_.isEmpty())
        detail = stopReason_;
    else if (cancelled_ || rc == CURLE_ABORTED_BY_CALLBACK)
        detail = QStringLiteral("The transfer was cancelled.");
    else if (rc == CURLE_OPERATION_TIMEDOUT && std::strncmp(errorBuffer_, "Operation too slow", 18) == 0)
        detail = QStringLiteral("The server sent less than %1 bytes a second for %2 seconds; the transfer was stopped.")
                     .arg(slowBytesPerSecond_)
                     .arg(slowSeconds_);
    else if (errorBuffer_[0] != '\0')
        detail = QString::fromLocal8Bit(errorBuffer_).trimmed();
    else
        detail = QString::fromLatin1(curl_easy_strerror(rc));
    // An FTP server says best what went wrong with a command it refused.
    if (result.status >= 400 && !lastReply_.isEmpty() && !detail.contains(lastReply_))
        detail += QStringLiteral(" (the server answered: %1)").arg(lastReply_);
    result.error = mask(what.isEmpty() ? detail : what + QStringLiteral(": ") + detail);
    return result;
}

QString CurlEasy::mask(const QString &text) const
{
    if (secret_.isEmpty())
        return text;
    QString masked = text;
    masked.replace(secret_, QStringLiteral("********"));
    return masked;
}

size_t CurlEasy::writeThunk(char *data, size_t size, size_t count, void *self)
{
    auto *easy = static_cast<CurlEasy *>(self);
    return easy->sink_ && !easy->cancelled_ ? easy->sink_(data, size * count) : 0;
}

size_t CurlEasy::readThunk(char *data, size_t size, size_t count, void *self)
{
    auto *easy = static_cast<CurlEasy *>(self);
    return easy->source_ && !easy->cancelled_ ? easy->source_(data, size * count) : CURL_READFUNC_ABORT;
}

int CurlEasy::progressThunk(void *self, long long dlTotal, long long dlNow, long long ulTotal, long long ulNow)
{
    auto *easy = static_cast<CurlEasy *>(self);
    if (easy->progress_ && !easy->cancelled_) {
        // An upload reports through the upload counters, everything else through the download ones.
        const bool uploading = easy->source_ != nullptr;
        if (!(uploading ? easy->progress_(ulNow, ulTotal) : easy->progress_(dlNow, dlTotal)))
            easy->cancelled_ = true;
    }
    return easy->cancelled_ ? 1 : 0;
}

int CurlEasy::debugThunk(CURL *, int type, char *data, size_t size, void *self)
{
    auto *easy = static_cast<CurlEasy *>(self);
    // Only what the server says is passed on; the commands we send (PASS among them) never are.
    if (type != CURLINFO_HEADER_IN)
        return 0;
    const QString text = easy->mask(QString::fromLatin1(data, qsizetype(size)).trimmed());
    if (text.isEmpty())
        return 0;
    easy->lastReply_ = text;
    if (easy->replyListener_)
        easy->replyListener_(text);
    return 0;
}

}  // namespace platform::transfer
