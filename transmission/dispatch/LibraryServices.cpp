#include "transmission/dispatch/LibraryServices.h"

#include "platform/LibraryText.h"
#include "utilities/Quillonut.h"

#include <array>
#include <cstdint>

#include <dlfcn.h>

namespace {

using Text = std::array<unsigned char, platform::librarytext::ResultBufferSize>;
using Arg = const unsigned char *;

Text text(const QString &value)
{
    Text t{};
    platform::librarytext::writeResult(t.data(), value);
    return t;
}

template <typename Function>
Function *exported(const char *name)
{
    return reinterpret_cast<Function *>(::dlsym(RTLD_DEFAULT, name));
}

using CvSend = bool(void *, Arg, Arg, Arg, Arg, Arg, Arg, int32_t *);
using AvSend = bool(void *, Arg, Arg, Arg, Arg, Arg, Arg, Arg, int32_t *);
using CvReceive = void(void *, Arg, Arg, Arg, Arg, Arg, int32_t *);
using AvReceive = void(void *, Arg, Arg, Arg, Arg, Arg, Arg, int32_t *);

const QString Tapi = QStringLiteral("TAPI");

}  // namespace

std::optional<bool> DialupExports::Cv_EDI(const Call &call, int &received)
{
    auto *function = exported<CvSend>("Cv_EDI");
    if (!function)
        return std::nullopt;
    const Text file = text(call.fileName), phone = text(call.dataPhone), id = text(call.submitterId),
               password = text(call.password), protocol = text(QString()), folder = text(call.workingFolder);
    int32_t count = received;
    const bool sent = function(window_, file.data(), phone.data(), id.data(), password.data(), protocol.data(),
                               folder.data(), &count);
    received = count;
    return sent;
}

std::optional<bool> DialupExports::Av_EDI(const Call &call, int &received)
{
    auto *function = exported<AvSend>("Av_EDI");
    if (!function)
        return std::nullopt;
    const Text file = text(call.fileName), phone = text(call.dataPhone), id = text(call.submitterId),
               password = text(call.password), mode = text(Tapi), protocol = text(QString()),
               folder = text(call.workingFolder);
    int32_t count = received;
    const bool sent = function(window_, file.data(), phone.data(), id.data(), password.data(), mode.data(),
                               protocol.data(), folder.data(), &count);
    received = count;
    return sent;
}

bool DialupExports::Cv_ReceiveOnly(const Call &call, int &received)
{
    auto *function = exported<CvReceive>("Cv_ReceiveOnly");
    if (!function)
        return false;
    const Text phone = text(call.dataPhone), id = text(call.submitterId), password = text(call.password),
               protocol = text(QString()), folder = text(call.workingFolder);
    int32_t count = received;
    function(window_, phone.data(), id.data(), password.data(), protocol.data(), folder.data(), &count);
    received = count;
    return true;
}

bool DialupExports::Av_ReceiveOnly(const Call &call, int &received)
{
    auto *function = exported<AvReceive>("Av_ReceiveOnly");
    if (!function)
        return false;
    const Text phone = text(call.dataPhone), id = text(call.submitterId), password = text(call.password),
               mode = text(Tapi), protocol = text(QString()), folder = text(call.workingFolder);
    int32_t count = received;
    function(window_, phone.data(), id.data(), password.data(), mode.data(), protocol.data(), folder.data(), &count);
    received = count;
    return true;
}

QString EncryptExport::DoEncryptGPG(const QString &file, const QString &recipientKey, const QString &senderKey)
{
    Text result{};
    const Text f = text(file), first = text(recipientKey), second = text(senderKey);
    dllDoEncryptGPG(result.data(), window_, f.data(), first.data(), second.data());
    return platform::librarytext::read(result.data());
}

QString decryptDownloadedFile(void *window, const QString &destination, const QString &file, const QString &passPhrase)
{
    Text result{};
    const Text folder = text(destination), f = text(file), phrase = text(passPhrase);
    dllDoDecryptGPG(result.data(), window, folder.data(), f.data(), phrase.data(), 1, 1);
    return platform::librarytext::read(result.data());
}
