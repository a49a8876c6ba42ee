#pragma once

#include <QtGlobal>

namespace platform::transfer {

// What a server may send before a session stops it as misbehaving: the size of one downloaded file
// and of one folder listing, and the slowest a transfer may run for a whole window of seconds. A
// transfer that passes one ends with a message saying which, and leaves nothing partial behind.
struct TransferLimits {
    qint64 maxFileBytes = qint64(512) << 20;     // far above any clearinghouse report
    qint64 maxListingBytes = qint64(16) << 20;   // some hundred thousand entries
    int slowBytesPerSecond = 1024;
    int slowSeconds = 60;
};

}  // namespace platform::transfer
