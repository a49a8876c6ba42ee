// The library's exports as the main program reaches them: loaded by name from libquillonut.so and
// called with length-prefixed texts and caller-owned result buffers.

#include "tests/support/TestSupport.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstring>

namespace {

using TextFunction = void (*)(unsigned char *, void *, const unsigned char *);
using CheckFunction = void (*)(unsigned char *, void *, const unsigned char *, int32_t);

struct Text {
    unsigned char bytes[256];
};

Text lengthPrefixed(const QByteArray &text)
{
    Text t;
    std::memset(t.bytes, 0xEE, sizeof t.bytes);
    t.bytes[0] = static_cast<unsigned char>(text.size());
    std::memcpy(t.bytes + 1, text.constData(), size_t(text.size()));
    return t;
}

QByteArray textOf(const Text &t)
{
    return QByteArray(reinterpret_cast<const char *>(t.bytes + 1), t.bytes[0]);
}

class Exports : public ::testing::Test {
protected:
    void SetUp() override
    {
        library_ = dlopen((testsupport::binDir() + QStringLiteral("/libquillonut.so")).toUtf8().constData(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library_, nullptr) << dlerror();
        encrypt_ = reinterpret_cast<TextFunction>(dlsym(library_, "dllEncryptpwd"));
        decrypt_ = reinterpret_cast<TextFunction>(dlsym(library_, "dllDecryptpwd"));
        check_ = reinterpret_cast<CheckFunction>(dlsym(library_, "dllCheckPwd"));
        ASSERT_TRUE(encrypt_ && decrypt_ && check_);
    }
    void TearDown() override
    {
        if (library_)
            dlclose(library_);
    }

    Text call(TextFunction f, const QByteArray &argument)
    {
        Text result = lengthPrefixed({});
        const Text in = lengthPrefixed(argument);
        const Text before = in;
        f(result.bytes, &window_, in.bytes);
        EXPECT_EQ(std::memcmp(in.bytes, before.bytes, sizeof in.bytes), 0) << "the argument was written to";
        return result;
    }

    testsupport::IsolatedUser user_;
    int window_ = 0;   // stands for the caller's window handle
    void *library_ = nullptr;
    TextFunction encrypt_ = nullptr;
    TextFunction decrypt_ = nullptr;
    CheckFunction check_ = nullptr;
};

}  // namespace

TEST_F(Exports, EncipherAndDecipherThroughTheTextContract)
{
    const QByteArray phrase = "Pr\xE4xis pass phrase";   // Windows-1252 "ä"
    const Text stored = call(encrypt_, phrase);
    EXPECT_EQ(stored.bytes[0], 64);   // 18 characters: 3 blocks, 48 bytes
    EXPECT_EQ(textOf(call(decrypt_, textOf(stored))), phrase);

    Text checked = lengthPrefixed({});
    const Text in = lengthPrefixed(textOf(stored));
    check_(checked.bytes, &window_, in.bytes, 0);
    EXPECT_EQ(textOf(checked), phrase);
    check_(checked.bytes, &window_, in.bytes, 1);
    EXPECT_NE(textOf(checked), phrase);
}

// A text whose stored form would not fit the result gets the failure result, an empty text, whatever
// the buffer held, never a cut stored text that would not decipher.
TEST_F(Exports, ATextTooLongToStoreGivesAnEmptyResult)
{
    for (const int length : {160, 255}) {
        SCOPED_TRACE(length);
        const Text in = lengthPrefixed(QByteArray(length, 'p'));
        Text result = lengthPrefixed("left over");
        EXPECT_NO_THROW(encrypt_(result.bytes, &window_, in.bytes));
        EXPECT_TRUE(textOf(result).isEmpty());
    }
    const Text longest = call(encrypt_, QByteArray(159, 'p'));
    EXPECT_EQ(longest.bytes[0], 236);
    EXPECT_EQ(textOf(call(decrypt_, textOf(longest))), QByteArray(159, 'p'));
}

// No exception crosses into a caller that may not be C++: a text that does not decipher gives the
// failure result, an empty text, whatever the buffer held.
TEST_F(Exports, ADecipheringErrorStaysInTheLibraryAndGivesAnEmptyText)
{
    for (const QByteArray &stored : {QByteArray("not a stored text"), QByteArray("QUJD")}) {
        SCOPED_TRACE(stored.toStdString());
        const Text in = lengthPrefixed(stored);
        Text result = lengthPrefixed("left over");
        EXPECT_NO_THROW(decrypt_(result.bytes, &window_, in.bytes));
        EXPECT_TRUE(textOf(result).isEmpty());
    }
    EXPECT_TRUE(textOf(call(decrypt_, {})).isEmpty());
}
