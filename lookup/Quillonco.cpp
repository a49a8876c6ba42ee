#include "lookup/Quillonco.h"

#include "lookup/windows/TfrmSrchInsurance.h"
#include "lookup/windows/TfrmSrchPatient.h"
#include "lookup/windows/TfrmSrchProcedure.h"
#include "lookup/windows/TfrmSrchProvider.h"
#include "platform/LibraryText.h"
#include "platform/widgets/QtPrompter.h"

#include <QApplication>

#include <exception>

namespace librarytext = platform::librarytext;

namespace {

// Runs one search: the dialog is created over the caller's window, asked once and freed before the
// result is written. No exception leaves the library: a database error is shown over the caller's
// window and the result is empty.
template <class Dialog, class Operation>
void runSearch(unsigned char *result, void *owner, Operation operation)
{
    QString value;
    auto *parent = static_cast<QWidget *>(owner);
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        QString error;
        try {
            Dialog dialog(parent);
            value = operation(dialog);
        } catch (const std::exception &e) {
            error = QString::fromStdString(e.what());
        }
        if (!error.isEmpty())
            platform::QtPrompter(parent).showMessage(error, platform::Prompter::Icon::Error);
    }
    librarytext::writeResult(result, value);
}

}  // namespace

extern "C" {

void dllGetProvider(unsigned char *result, void *owner, const unsigned char *dictionaryPath)
{
    const QString path = librarytext::read(dictionaryPath);
    runSearch<TfrmSrchProvider>(result, owner, [&](TfrmSrchProvider &d) { return d.GetProvider(path); });
}

void dllGetInsurance(unsigned char *result, void *owner, const unsigned char *dictionaryPath)
{
    const QString path = librarytext::read(dictionaryPath);
    runSearch<TfrmSrchInsurance>(result, owner, [&](TfrmSrchInsurance &d) { return d.GetInsurance(path); });
}

void dllGetPatient(unsigned char *result, void *owner, const unsigned char *dictionaryPath)
{
    const QString path = librarytext::read(dictionaryPath);
    runSearch<TfrmSrchPatient>(result, owner, [&](TfrmSrchPatient &d) { return d.GetPatient(path); });
}

void dllGetProcedure(unsigned char *result, void *owner, const unsigned char *dictionaryPath,
                     const unsigned char *typeFilter, char *description, int maxLength)
{
    const QString path = librarytext::read(dictionaryPath);
    const QString filter = librarytext::read(typeFilter);
    QString chosenDescription;
    runSearch<TfrmSrchProcedure>(result, owner,
                                 [&](TfrmSrchProcedure &d) { return d.GetProcedure(path, filter, &chosenDescription); });
    librarytext::writeOut(description, maxLength, chosenDescription);
}

}
