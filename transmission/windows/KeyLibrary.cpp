#include "transmission/windows/KeyLibrary.h"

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

}  // namespace

KeyLibrary::ChosenKey KeyLibrary::chooseKey() const
{
    Buffer result{};
    std::array<char, platform::librarytext::ResultBufferSize> keyId{};
    dllChooseKey(result.data(), window_, keyId.data(), platform::librarytext::MaxLength);
    return {platform::librarytext::read(result.data()), QString::fromLatin1(keyId.data())};
}

void KeyLibrary::manageKeys(const QString &submitterId, const QString &clearinghouseCode, const QString &rootDataPath,
                            const QString &storedPassPhrase) const
{
    const Buffer submitter = argument(submitterId), code = argument(clearinghouseCode), root = argument(rootDataPath),
                 stored = argument(storedPassPhrase);
    dllManageKeys(window_, submitter.data(), code.data(), root.data(), stored.data());
}
