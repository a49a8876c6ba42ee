#include "dialup/Quillondu.h"

#include "dialup/windows/TfrmTransmitStatus.h"
#include "platform/LibraryText.h"
#include "platform/widgets/ExportGuard.h"

#include <QApplication>

namespace librarytext = platform::librarytext;

namespace {

// Runs one session inside the export guard, on a "Transmit Status" window owned by the caller's
// window and freed before the result is returned. The received count is written back only when the
// session set it, also when an error stopped the session after some reports came in; an error is shown
// over the caller's window and the result is false.
template <class Session>
bool runSession(void *owner, int *receivedCount, Session session)
{
    bool result = false;
    int count = 0;
    platform::exportguard::run(owner, [&] {
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return;
        auto *parent = static_cast<QWidget *>(owner);
        count = receivedCount ? *receivedCount : 0;
        platform::QtPrompter prompter(parent);
        TfrmTransmitStatus window(prompter, parent);
        result = session(window, count);
        if (receivedCount)
            *receivedCount = count;
    }, [&] {
        result = false;
        if (receivedCount)
            *receivedCount = count;
    });
    return result;
}

}  // namespace

extern "C" {

bool Cv_EDI(void *owner, const unsigned char *fileName, const unsigned char *phone, const unsigned char *userId,
            const unsigned char *password, const unsigned char *protocol, const unsigned char *reportPath,
            int *receivedCount)
{
    const QString file = librarytext::read(fileName), number = librarytext::read(phone),
                  user = librarytext::read(userId), pass = librarytext::read(password),
                  proto = librarytext::read(protocol), path = librarytext::read(reportPath);
    return runSession(owner, receivedCount, [&](TfrmTransmitStatus &w, int &count) {
        return w.Cv_EDI(file, number, user, pass, proto, path, count);
    });
}

void Cv_ReceiveOnly(void *owner, const unsigned char *phone, const unsigned char *userId,
                    const unsigned char *password, const unsigned char *protocol, const unsigned char *reportPath,
                    int *receivedCount)
{
    const QString number = librarytext::read(phone), user = librarytext::read(userId),
                  pass = librarytext::read(password), proto = librarytext::read(protocol),
                  path = librarytext::read(reportPath);
    runSession(owner, receivedCount, [&](TfrmTransmitStatus &w, int &count) {
        w.Cv_ReceiveOnly(number, user, pass, proto, path, count);
        return false;
    });
}

bool Av_EDI(void *owner, const unsigned char *fileName, const unsigned char *phone, const unsigned char *userId,
            const unsigned char *password, const unsigned char *mode, const unsigned char *protocol,
            const unsigned char *reportPath, int *receivedCount)
{
    const QString file = librarytext::read(fileName), number = librarytext::read(phone),
                  user = librarytext::read(userId), pass = librarytext::read(password),
                  connectMode = librarytext::read(mode), proto = librarytext::read(protocol),
                  path = librarytext::read(reportPath);
    return runSession(owner, receivedCount, [&](TfrmTransmitStatus &w, int &count) {
        return w.Av_EDI(file, number, user, pass, connectMode, proto, path, count);
    });
}

void Av_ReceiveOnly(void *owner, const unsigned char *phone, const unsigned char *userId,
                    const unsigned char *password, const unsigned char *mode, const unsigned char *protocol,
                    const unsigned char *reportPath, int *receivedCount)
{
    const QString number = librarytext::read(phone), user = librarytext::read(userId),
                  pass = librarytext::read(password), connectMode = librarytext::read(mode),
                  proto = librarytext::read(protocol), path = librarytext::read(reportPath);
    runSession(owner, receivedCount, [&](TfrmTransmitStatus &w, int &count) {
        w.Av_ReceiveOnly(number, user, pass, connectMode, proto, path, count);
        return false;
    });
}

}
