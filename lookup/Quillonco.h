#pragma once

// The exported functions of the lookup library libquillonco.so. Each shows one search dialog over the
// practice database, owned by the caller's window `owner` (a QWidget*, may be null), and writes the
// chosen row's code into `result`, a caller-owned buffer of 256 bytes, as a length-prefixed string
// (empty when the user cancels). Text arguments are length-prefixed strings of at most 255 characters
// (platform/LibraryText.h), copied on entry. The caller's process runs a QApplication. A database
// error (a wrong path, a missing table) is shown in a message box and gives an empty result.

#define QUILLONCO_EXPORT __attribute__((visibility("default")))

extern "C" {

// The chosen provider's code ("Code" of MWPHY).
QUILLONCO_EXPORT void dllGetProvider(unsigned char *result, void *owner, const unsigned char *dictionaryPath);
// The chosen insurance carrier's code ("Code" of MWINS).
QUILLONCO_EXPORT void dllGetInsurance(unsigned char *result, void *owner, const unsigned char *dictionaryPath);
// The chosen patient's chart number ("Chart Number" of MWPAT).
QUILLONCO_EXPORT void dllGetPatient(unsigned char *result, void *owner, const unsigned char *dictionaryPath);
// The chosen procedure's "Code 1" of MWPRO, listing only procedures of the type `typeFilter` when it
// is not empty. Its "Description", cut to `maxLength` characters and ended by a zero, goes into
// `description` (a buffer of at least maxLength + 1 bytes); empty on Cancel.
QUILLONCO_EXPORT void dllGetProcedure(unsigned char *result, void *owner, const unsigned char *dictionaryPath,
                                      const unsigned char *typeFilter, char *description, int maxLength);

}
