#include "transmission/windows/PassPhraseCipher.h"

#include "platform/LibraryText.h"
#include "utilities/Quillonut.h"

#include <array>

namespace {

using Buffer = std::array<unsigned char, platform::librarytext::ResultBufferSize>;

Buffer argument(const QString &text)
{
    Buffer buffer{};
    platform::librarytext::writeResult(buffer.data(), text);
    return buffer;
}

constexpr int ChainedMode = 0;

}  // namespace

QString PassPhraseCipher::encipher(const QString &passPhrase) const
{
    // The library refuses (with a message of its own) a text whose stored form would not fit.
    if (passPhrase.size() > QuillonutLongestEncipheredText)
        return {};
    const Buffer plain = argument(passPhrase);
    Buffer result{};
    dllEncryptpwd(result.data(), window_, plain.data());
    const QString stored = platform::librarytext::read(result.data());
    // A stored text that does not give the pass phrase back would lock the key out later.
    return check(stored) == passPhrase ? stored : QString();
}

bool PassPhraseCipher::deciphers(const QString &storedText) const
{
    return !storedText.isEmpty() && check(storedText) != QLatin1String("!");
}

QString PassPhraseCipher::check(const QString &storedText) const
{
    const Buffer cipher = argument(storedText);
    Buffer result{};
    dllCheckPwd(result.data(), window_, cipher.data(), ChainedMode);
    return platform::librarytext::read(result.data());
}
