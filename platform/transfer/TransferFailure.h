#pragma once

#include "platform/transfer/TransferResult.h"

namespace platform::transfer {

// What kind of failure a request ended in, in the terms a user can act on: the transfer library's
// own error number sorted into the few things there are to check.
enum class Failure {
    None,          // the request succeeded
    Refused,       // nothing accepts connections at the address and port
    UnknownHost,   // the host name could not be resolved
    TimedOut,      // the server did not answer in time
    LoginDenied,   // the server refused the user name or password (or key)
    Secure,        // the TLS or SSH handshake, a certificate or a host key failed
    Cancelled,     // stopped by the user
    Other,
};

Failure failureOf(const Result &result);

}  // namespace platform::transfer
