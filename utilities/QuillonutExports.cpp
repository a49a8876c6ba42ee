// The exported functions of the utilities library: each takes the caller's window, copies its text
// arguments, runs one operation and writes its text result into the caller's buffer.

#include "utilities/Quillonut.h"

#include "platform/LibraryText.h"
#include "utilities/LibraryApplication.h"
#include "utilities/PasswordCipher.h"

#define QUILLONUT_EXPORT __attribute__((visibility("default")))

extern "C" {

QUILLONUT_EXPORT void dllEncryptpwd(unsigned char *result, void *window, const unsigned char *plainText)
{
    LibraryApplication::takeCallerWindow(window);
    const QString plain = platform::librarytext::read(plainText);
    platform::librarytext::writeResult(result, PasswordCipher().Encryptpwd(plain));
}

QUILLONUT_EXPORT void dllDecryptpwd(unsigned char *result, void *window, const unsigned char *cipherText)
{
    LibraryApplication::takeCallerWindow(window);
    const QString cipher = platform::librarytext::read(cipherText);
    platform::librarytext::writeResult(result, PasswordCipher().Decryptpwd(cipher));
}

QUILLONUT_EXPORT void dllCheckPwd(unsigned char *result, void *window, const unsigned char *cipherText, int32_t mode)
{
    LibraryApplication::takeCallerWindow(window);
    const QString cipher = platform::librarytext::read(cipherText);
    platform::librarytext::writeResult(result, PasswordCipher().CheckPwd(cipher, mode));
}

}
