#include "platform/transfer/TransferFailure.h"

#include <curl/curl.h>

namespace platform::transfer {

Failure failureOf(const Result &result)
{
    if (result.ok)
        return Failure::None;
    switch (result.code) {
    case CURLE_COULDNT_CONNECT:
        return Failure::Refused;
    case CURLE_COULDNT_RESOLVE_HOST:
        return Failure::UnknownHost;
    case CURLE_OPERATION_TIMEDOUT:
        return Failure::TimedOut;
    case CURLE_LOGIN_DENIED:
        return Failure::LoginDenied;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSH:
        return Failure::Secure;
    case CURLE_ABORTED_BY_CALLBACK:
        return Failure::Cancelled;
    default:
        return Failure::Other;
    }
}

}  // namespace platform::transfer
