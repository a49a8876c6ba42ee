#include "tests/support/LookupPractice.h"

#include "tests/support/TestSupport.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <cstring>

using testsupport::practicePath;
using testsupport::whenModal;

namespace {

using SearchFn = void (*)(unsigned char *, void *, const unsigned char *);
using ProcedureFn = void (*)(unsigned char *, void *, const unsigned char *, const unsigned char *, char *, int);

// The library as a program that imports it sees it: loaded by file name, functions found by name.
class Quillonco {
public:
    Quillonco() : handle_(dlopen((testsupport::binDir() + "/libquillonco.so").toLocal8Bit().constData(), RTLD_NOW)) {}
    ~Quillonco()
    {
        if (handle_)
            dlclose(handle_);
    }
    bool loaded() const { return handle_ != nullptr; }
    template <class Fn>
    Fn function(const char *name) const { return reinterpret_cast<Fn>(dlsym(handle_, name)); }

private:
    void *handle_;
};

// A length-prefixed string argument.
std::array<unsigned char, 256> arg(const QString &text)
{
    std::array<unsigned char, 256> out{};
    const QByteArray bytes = text.toLatin1();
    out[0] = static_cast<unsigned char>(bytes.size());
    std::memcpy(out.data() + 1, bytes.constData(), static_cast<size_t>(bytes.size()));
    return out;
}

// The text of a 256-byte result buffer.
QString text(const std::array<unsigned char, 256> &result)
{
    return QString::fromLatin1(reinterpret_cast<const char *>(result.data() + 1), result[0]);
}

// Types `typed` into the shown search dialog and presses `button`.
void typeAndPress(QWidget *owner, const QString &expectedName, const QString &typed, const char *button)
{
    whenModal([=](QWidget *shown) {
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->objectName(), expectedName);
        EXPECT_EQ(shown->parentWidget(), owner);
        QTest::keyClicks(shown->findChild<QLineEdit *>("Edit1"), typed);
        shown->findChild<QPushButton *>(button)->click();
    });
}

class QuilloncoExports : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(library.loaded()) << dlerror(); }

    Quillonco library;
    QWidget owner;
    std::array<unsigned char, 256> result{};
};

}  // namespace

TEST_F(QuilloncoExports, PatientAndProviderReturnTheChosenCodeOrNothingOnCancel)
{
    const auto getPatient = library.function<SearchFn>("dllGetPatient");
    const auto getProvider = library.function<SearchFn>("dllGetProvider");
    const auto getInsurance = library.function<SearchFn>("dllGetInsurance");
    ASSERT_TRUE(getPatient && getProvider && getInsurance);
    const auto path = arg(practicePath());

    typeAndPress(&owner, "frmSrchPatient", "medigap1", "btnSelect");
    getPatient(result.data(), &owner, path.data());
    EXPECT_EQ(text(result), "MEDIGAP1");

    typeAndPress(&owner, "frmSrchProvider", "PT", "btnSelect");
    getProvider(result.data(), &owner, path.data());
    EXPECT_EQ(text(result), "PT1");

    typeAndPress(&owner, "frmSrchInsurance", "MCD", "btnCancel");
    getInsurance(result.data(), &owner, path.data());
    EXPECT_EQ(text(result), "");
}

TEST_F(QuilloncoExports, ProcedureDescriptionIsCutToTheGivenLength)
{
    const auto getProcedure = library.function<ProcedureFn>("dllGetProcedure");
    ASSERT_TRUE(getProcedure);
    const auto path = arg(practicePath());
    const auto typeI = arg("I");
    char description[8];
    std::memset(description, 'x', sizeof description);

    typeAndPress(&owner, "frmSrchProcedure", "", "btnSelect");   // the only payment code listed
    getProcedure(result.data(), &owner, path.data(), typeI.data(), description, 5);
    EXPECT_FALSE(text(result).isEmpty());
    EXPECT_STREQ(description, "INSUR");   // "INSURANCE PAYMENT", cut to 5
}

TEST_F(QuilloncoExports, DatabaseErrorIsShownOverTheCallerAndGivesNothing)
{
    const auto getPatient = library.function<SearchFn>("dllGetPatient");
    testsupport::TempDir dir;
    const auto missing = arg(dir.file("MWDDF.ADD"));
    QString shown;
    whenModal([&](QWidget *box) {
        ASSERT_NE(qobject_cast<QMessageBox *>(box), nullptr);
        EXPECT_EQ(box->parentWidget(), &owner);
        shown = static_cast<QMessageBox *>(box)->text();
        static_cast<QMessageBox *>(box)->accept();
    });
    result[0] = 9;
    getPatient(result.data(), &owner, missing.data());
    EXPECT_EQ(text(result), "");
    EXPECT_TRUE(shown.contains(dir.file("MWDDF.ADD"))) << shown.toStdString();
}
