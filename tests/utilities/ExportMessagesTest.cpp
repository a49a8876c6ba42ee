// The library's exports in a GUI program: an error that stops an export is shown over the caller's
// window and the export still returns its failure result.

#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <cstring>

TEST(ExportMessages, AStoredTextThatDoesNotDecipherIsShownOverTheCallersWindow)
{
    void *library = dlopen((testsupport::binDir() + QStringLiteral("/libquillonut.so")).toUtf8().constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    using TextFunction = void (*)(unsigned char *, void *, const unsigned char *);
    const auto decrypt = reinterpret_cast<TextFunction>(dlsym(library, "dllDecryptpwd"));
    ASSERT_NE(decrypt, nullptr);

    testsupport::IsolatedUser user;
    QWidget caller;
    QString shown;
    QWidget *shownOver = nullptr;
    QTimer::singleShot(0, qApp, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = box->text();
        shownOver = box->parentWidget();
        box->accept();
    });
    const QByteArray stored = "not a stored text";
    std::array<unsigned char, 256> in{};
    in[0] = static_cast<unsigned char>(stored.size());
    std::memcpy(in.data() + 1, stored.constData(), size_t(stored.size()));
    std::array<unsigned char, 256> result{};
    result[0] = 5;
    EXPECT_NO_THROW(decrypt(result.data(), &caller, in.data()));
    EXPECT_EQ(result[0], 0);
    EXPECT_EQ(shown, QStringLiteral("Invalid Base64 Character"));
    EXPECT_EQ(shownOver, &caller);
    dlclose(library);
}
