#pragma once

// The exported functions of the utilities library (libquillonut.so), as the main program calls them.
//
// Calling contract, shared by every export:
// - A text argument is a length-prefixed string: one length byte (0 to 255), then that many
//   Windows-1252 characters. The library copies it on entry and never writes to it.
// - A text result goes into a 256-byte buffer that the caller owns and passes as the first argument,
//   ahead of the declared ones; the library writes a length-prefixed string of at most 255 characters.
// - A text out-parameter is a caller's buffer followed by its maximum length (255 for 256 bytes); the
//   library writes at most that many characters.
// - The first declared argument of an export that may show a window is the caller's window (the
//   parent QWidget, passed as an opaque handle, or null); the library's windows are owned by it.
// - Nothing allocated on one side is freed on the other; the library does nothing when it is loaded.
// - No exception leaves an export, whatever the caller's language: an error that stops the operation
//   is shown over the caller's window (when the caller runs a GUI) and the export returns its failure
//   result: an empty text, "!" for dllCheckPwd, the given file for dllDoDecryptGPG, -1 for
//   dllExportkeytostr. A text that does not decipher ("Invalid Base64 Character", "Invalid file
//   format") is such an error of dllDecryptpwd.

#include <cstdint>

// Marks a function of this interface as exported. The library is built with hidden visibility and
// keeps the static layers inside it private, so only what carries this mark is visible to a program
// that loads it: every new export is declared here, inside the extern "C" block, with the mark.
#define QUILLONUT_EXPORT __attribute__((visibility("default")))

// The longest text (in characters) that dllEncryptpwd enciphers: its stored form, 16 bytes for the
// chaining block and 16 for each whole block of 16 characters and for the last block, in Base64, fills
// at most 255 characters.
inline constexpr int QuillonutLongestEncipheredText = 159;

extern "C" {

// Shows "Backup Reports" over the caller's window: backs up the reports folder and the shared key-ring
// folder of the root data path into "<ClearinghouseCode>_<submitter ID>.zip", or restores the reports
// folder from such an archive. The product folder is not used.
QUILLONUT_EXPORT void dllDoBackupRestore(void *window, const unsigned char *reportsFolder, const unsigned char *rootDataPath,
                        const unsigned char *productFolder, const unsigned char *clearinghouseCode,
                        const unsigned char *submitterId);

// Enciphers a password or pass phrase for storing (chained mode). A text whose stored form would not
// fit the 255 characters of the result (more than 159 characters) is an error: its message, and an
// empty result, never a cut stored text that would not decipher.
QUILLONUT_EXPORT void dllEncryptpwd(unsigned char *result, void *window, const unsigned char *plainText);

// Deciphers a stored password or pass phrase (chained mode); an empty text gives an empty result, and
// so does a text that does not decipher (after its message).
QUILLONUT_EXPORT void dllDecryptpwd(unsigned char *result, void *window, const unsigned char *cipherText);

// Whether a stored text deciphers: its plain text, or "!" when it does not. Mode 0 deciphers in the
// chained mode, any other block by block.
QUILLONUT_EXPORT void dllCheckPwd(unsigned char *result, void *window, const unsigned char *cipherText, int32_t mode);

// The armoured public key of the named key (every public key for an empty name), cut to 255 characters
// and then to `maxLength`, written with a terminating zero into `text`. The result is 0 only when the
// text is the key; otherwise the runner's code (2, 3, 258), gpg's exit code when gpg failed, or 1 when
// gpg exported no key (no such key, or no gpg at the registry's path).
QUILLONUT_EXPORT int32_t dllExportkeytostr(const unsigned char *keyName, char *text, int32_t maxLength);

// Encrypts a claim file for the clearinghouse into the file's name followed by ".pgp", for both keys.
// The result is that path when the file was made; empty (after gpg's message) means: do not send.
QUILLONUT_EXPORT void dllDoEncryptGPG(unsigned char *result, void *window, const unsigned char *file, const unsigned char *firstKey,
                     const unsigned char *secondKey);

// Decrypts a downloaded file into the destination folder with the stored (enciphered) pass phrase. The
// result is the decrypted file's path, or the given file when decryption failed. With the quiet flag
// the messages go to the library's output text instead of message boxes; with the delete-source flag
// a decrypted input file is deleted. Flags: 0 is false, any other value of the low byte true.
QUILLONUT_EXPORT void dllDoDecryptGPG(unsigned char *result, void *window, const unsigned char *destinationFolder,
                     const unsigned char *file, const unsigned char *storedPassPhrase, int32_t quiet,
                     int32_t deleteSource);

// Puts a downloaded file into the destination folder: deletes an empty one, decrypts an ASC, PGP or GPG
// file there (quietly), and moves any other, keeping an existing file of that name with the flag set.
QUILLONUT_EXPORT void dllDecryptCopyFile(void *window, const unsigned char *destinationFolder, const unsigned char *file,
                        int32_t keepExisting);

// Lets the user choose a key of the public key ring ("Select a key"): the result is its user ID, and
// its key ID goes into `keyId` (at most `maxLength` characters and a terminating zero); both empty on
// Cancel. Without key rings the message says so, the result is empty and `keyId` is left as it was.
QUILLONUT_EXPORT void dllChooseKey(unsigned char *result, void *window, char *keyId, int32_t maxLength);

// Shows "Key Management" for the receiver: the practice's keys and the one-step GnuPG set-up, which
// merges the keys with the shared key-ring folder of the root data path. The stored (enciphered) pass
// phrase of the connection settings serves as the pass phrase of the practice's key.
QUILLONUT_EXPORT void dllManageKeys(void *window, const unsigned char *submitterId, const unsigned char *clearinghouseCode,
                                    const unsigned char *rootDataPath, const unsigned char *storedPassPhrase);

// Shows "EDI Receiver Conversion" over the practice database of the dictionary path; a database that
// cannot be opened is shown as its error.
QUILLONUT_EXPORT void dllConvertECR(void *window, const unsigned char *dictionaryPath);

}
