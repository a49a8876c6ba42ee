#pragma once

#include <QByteArray>

// The message digest of the LockBox component library ("LMD"), which its Rijndael component uses to
// turn a pass phrase into a key. Every stored password text of the program was enciphered with a key
// made this way, so the routine is reproduced bit for bit: a 2048-bit state seeded with the digits of
// pi and folded with the input, a 128-bit mixing key stirred every 8 input bytes, and a final pass of
// LockBox's own block cipher (8 rounds) over the state.
namespace lmd {

// The first `size` bytes (at most 256) of the digest of `data`.
QByteArray hash(const QByteArray &data, int size);

}  // namespace lmd
