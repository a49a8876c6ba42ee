#pragma once

#include "dialup/QuillonduExport.h"

// The exported functions of the dial-up library libquillondu.so. Each shows the "Transmit Status"
// window over the caller's window `owner` (a QWidget*, may be null), runs one session with a
// clearinghouse bulletin board through the modem on the serial device stored as the "Modem" value
// (asking for one when none is stored), and frees the window before it returns. Text arguments are
// length-prefixed strings of at most 255 characters (platform/LibraryText.h), copied on entry.
// `receivedCount` receives the number of report files downloaded into `reportPath`; a session that
// could not connect leaves it as it was. `protocol` "YMODEM" (any case) chooses Ymodem, anything else
// Zmodem; `mode` is "TAPI" or "PORT" (both dial the serial-line modem). The caller runs a QApplication.
extern "C" {

// CareVu board: uploads `fileName`, then downloads the waiting reports. True when the upload succeeded.
QUILLONDU_EXPORT bool Cv_EDI(void *owner, const unsigned char *fileName, const unsigned char *phone,
                             const unsigned char *userId, const unsigned char *password,
                             const unsigned char *protocol, const unsigned char *reportPath, int *receivedCount);
// CareVu board: downloads the waiting reports.
QUILLONDU_EXPORT void Cv_ReceiveOnly(void *owner, const unsigned char *phone, const unsigned char *userId,
                                     const unsigned char *password, const unsigned char *protocol,
                                     const unsigned char *reportPath, int *receivedCount);
// Availity board: uploads `fileName`, then downloads what its mailbox holds. True when the upload succeeded.
QUILLONDU_EXPORT bool Av_EDI(void *owner, const unsigned char *fileName, const unsigned char *phone,
                             const unsigned char *userId, const unsigned char *password, const unsigned char *mode,
                             const unsigned char *protocol, const unsigned char *reportPath, int *receivedCount);
// Availity board: downloads what its mailbox holds.
QUILLONDU_EXPORT void Av_ReceiveOnly(void *owner, const unsigned char *phone, const unsigned char *userId,
                                     const unsigned char *password, const unsigned char *mode,
                                     const unsigned char *protocol, const unsigned char *reportPath,
                                     int *receivedCount);

}
