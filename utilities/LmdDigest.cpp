#include "utilities/LmdDigest.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace lmd {

namespace {

// The first 2048 bits of pi after the leading 3, the digest's starting state.
constexpr std::array<uint8_t, 256> Pi2048 = {
    0x24, 0x3F, 0x6A, 0x88, 0x85, 0xA3, 0x08, 0xD3, 0x13, 0x19, 0x8A, 0x2E, 0x03, 0x70, 0x73, 0x44,
    0xA4, 0x09, 0x38, 0x22, 0x29, 0x9F, 0x31, 0xD0, 0x08, 0x2E, 0xFA, 0x98, 0xEC, 0x4E, 0x6C, 0x89,
    0x45, 0x28, 0x21, 0xE6, 0x38, 0xD0, 0x13, 0x77, 0xBE, 0x54, 0x66, 0xCF, 0x34, 0xE9, 0x0C, 0x6C,
    0xC0, 0xAC, 0x29, 0xB7, 0xC9, 0x7C, 0x50, 0xDD, 0x3F, 0x84, 0xD5, 0xB5, 0xB5, 0x47, 0x09, 0x17,
    0x92, 0x16, 0xD5, 0xD9, 0x89, 0x79, 0xFB, 0x1B, 0xD1, 0x31, 0x0B, 0xA6, 0x98, 0xDF, 0xB5, 0xAC,
    0x2F, 0xFD, 0x72, 0xDB, 0xD0, 0x1A, 0xDF, 0xB7, 0xB8, 0xE1, 0xAF, 0xED, 0x6A, 0x26, 0x7E, 0x96,
    0xBA, 0x7C, 0x90, 0x45, 0xF1, 0x2C, 0x7F, 0x99, 0x24, 0xA1, 0x99, 0x47, 0xB3, 0x91, 0x6C, 0xF7,
    0x08, 0x01, 0xF2, 0xE2, 0x85, 0x8E, 0xFC, 0x16, 0x63, 0x69, 0x20, 0xD8, 0x71, 0x57, 0x4E, 0x69,
    0xA4, 0x58, 0xFE, 0xA3, 0xF4, 0x93, 0x3D, 0x7E, 0x0D, 0x95, 0x74, 0x8F, 0x72, 0x8E, 0xB6, 0x58,
    0x71, 0x8B, 0xCD, 0x58, 0x82, 0x15, 0x4A, 0xEE, 0x7B, 0x54, 0xA4, 0x1D, 0xC2, 0x5A, 0x59, 0xB5,
    0x9C, 0x30, 0xD5, 0x39, 0x2A, 0xF2, 0x60, 0x13, 0xC5, 0xD1, 0xB0, 0x23, 0x28, 0x60, 0x85, 0xF0,
    0xCA, 0x41, 0x79, 0x18, 0xB8, 0xDB, 0x38, 0xEF, 0x8E, 0x79, 0xDC, 0xB0, 0x60, 0x3A, 0x18, 0x0E,
    0x6C, 0x9E, 0x0E, 0x8B, 0xB0, 0x1E, 0x8A, 0x3E, 0xD7, 0x15, 0x77, 0xC1, 0xBD, 0x31, 0x4B, 0x27,
    0x78, 0xAF, 0x2F, 0xDA, 0x55, 0x60, 0x5C, 0x60, 0xE6, 0x55, 0x25, 0xF3, 0xAA, 0x55, 0xAB, 0x94,
    0x57, 0x48, 0x98, 0x62, 0x63, 0xE8, 0x14, 0x40, 0x55, 0xCA, 0x39, 0x6A, 0x2A, 0xAB, 0x10, 0xB6,
    0xB4, 0xCC, 0x5C, 0x34, 0x11, 0x41, 0xE8, 0xCE, 0xA1, 0x54, 0x86, 0xAF, 0x7C, 0x72, 0xE9, 0x93,
};

// Salts that spread the cipher key over its sub-keys.
constexpr std::array<uint32_t, 4> SubKeySalts = {0x55555555, 0xAAAAAAAA, 0x33333333, 0xCCCCCCCC};

constexpr int CipherRounds = 8;
constexpr int MixKeyBytes = 16;
// The mixing key takes input bytes into its first half and is stirred each time that half is full.
constexpr int MixKeyInputBytes = MixKeyBytes / 2;

uint32_t loadLE(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void storeLE(uint32_t v, uint8_t *p)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// LockBox's four-word avalanche step; the odd "c ^= d >> 15" is part of the original and is kept.
void mix(uint32_t &a, uint32_t &b, uint32_t &c, uint32_t &d)
{
    a += d; d += a; a ^= a >> 7;
    b += a; a += b; b ^= b << 13;
    c += b; b += c; c ^= c >> 17;
    d += c; c += d; d ^= d << 9;
    a += d; d += a; a ^= a >> 3;
    b += a; a += b; b ^= b << 7;
    c += b; b += c; c ^= d >> 15;
    d += c; c += d; d ^= d << 11;
}

// LockBox's own 128-bit block cipher, encrypting direction only (all the digest needs).
class BlockCipher {
public:
    explicit BlockCipher(const uint8_t key[MixKeyBytes])
    {
        uint32_t k[4];
        for (int i = 0; i < 4; ++i)
            k[i] = loadLE(key + 4 * i);
        for (int row = 0; row < 4; ++row) {
            const uint32_t salt = SubKeySalts[size_t(row)];
            uint32_t a = k[0], b = salt, c = k[1], d = salt, e = k[2], f = salt, g = k[3], h = salt;
            for (int r = 0; r < 8; ++r) {
                a ^= b << 11; d += a; b += c;
                b ^= c >> 2;  e += b; c += d;
                c ^= d << 8;  f += c; d += e;
                d ^= e >> 16; g += d; e += f;
                e ^= f << 10; h += e; f += g;
                f ^= g >> 4;  a += f; g += h;
                g ^= h << 8;  b += g; h += a;
                h ^= a >> 9;  c += h; a += b;
            }
            const uint32_t words[8] = {a, b, c, d, e, f, g, h};
            std::copy(words, words + 8, subKeys_.begin() + 8 * row);
        }
    }

    void encrypt(uint8_t block[16]) const
    {
        uint32_t right[2] = {loadLE(block), loadLE(block + 4)};
        uint32_t left[2] = {loadLE(block + 8), loadLE(block + 12)};
        for (int r = 0; r < CipherRounds; ++r) {
            uint32_t a = right[0], b = subKeys_[size_t(2 * r)], c = right[1], d = subKeys_[size_t(2 * r + 1)];
            mix(a, b, c, d);
            std::swap(a, c);
            std::swap(b, d);
            mix(a, b, c, d);
            const uint32_t work[2] = {left[0] ^ a ^ b, left[1] ^ c ^ d};
            left[0] = right[0];
            left[1] = right[1];
            right[0] = work[0];
            right[1] = work[1];
        }
        storeLE(left[0], block);
        storeLE(left[1], block + 4);
        storeLE(right[0], block + 8);
        storeLE(right[1], block + 12);
    }

private:
    std::array<uint32_t, 32> subKeys_{};
};

class Context {
public:
    void update(const uint8_t *data, size_t size)
    {
        for (size_t i = 0; i < size; ++i) {
            digest_[size_t(digestIndex_)] ^= data[i];
            digestIndex_ = (digestIndex_ + 1) % int(digest_.size());

            mixKey_[size_t(keyIndex_)] ^= data[i];
            if (++keyIndex_ == MixKeyInputBytes) {
                stirMixKey();
                keyIndex_ = 0;
            }
        }
    }

    QByteArray finish(int size)
    {
        // Pad with a 1 and as many 0 as fill the mixing key's input half.
        const uint8_t padding[MixKeyInputBytes] = {1};
        update(padding, size_t(MixKeyInputBytes - keyIndex_));

        const BlockCipher cipher(mixKey_.data());
        for (size_t offset = 0; offset < digest_.size(); offset += 16)
            cipher.encrypt(digest_.data() + offset);
        return QByteArray(reinterpret_cast<const char *>(digest_.data()), std::clamp(size, 0, int(digest_.size())));
    }

private:
    void stirMixKey()
    {
        uint32_t a = loadLE(&mixKey_[12]), b = loadLE(&mixKey_[8]), c = loadLE(&mixKey_[4]), d = loadLE(&mixKey_[0]);
        for (int r = 0; r < 4; ++r)
            mix(a, b, c, d);
        storeLE(a, &mixKey_[0]);
        storeLE(b, &mixKey_[4]);
        storeLE(c, &mixKey_[8]);
        storeLE(d, &mixKey_[12]);
    }

    std::array<uint8_t, 256> digest_ = Pi2048;
    int digestIndex_ = 0;
    std::array<uint8_t, MixKeyBytes> mixKey_ = {0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55,
                                                0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55};
    int keyIndex_ = 0;
};

}  // namespace

QByteArray hash(const QByteArray &data, int size)
{
    Context context;
    context.update(reinterpret_cast<const uint8_t *>(data.constData()), size_t(data.size()));
    return context.finish(size);
}

}  // namespace lmd
