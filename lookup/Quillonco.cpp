#include "lookup/Quillonco.h"

#include "lookup/windows/TfrmSrchInsurance.h"
#include "lookup/windows/TfrmSrchPatient.h"
#include "lookup/windows/TfrmSrchProcedure.h"
#include "lookup/windows/TfrmSrchProvider.h"
#include "platform/LibraryText.h"
#include "platform/widgets/ExportGuard.h"

#include <QApplication>

namespace librarytext = platform::librarytext;

namespace {

// Runs one search inside the export guard: the dialog is created over the caller's window, asked once
// and freed before the result is written. A database error (or any other) is shown over the caller's
// window and the result is empty. True when the search ran to its end.
template <class Dialog, class Operation>
bool runSearch(unsigned char *result, void *owner, Operation operation)
{
    bool searched = false;
    platform::exportguard::run(owner, [&] {
        QString value;
        if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
            Dialog dialog(static_cast<QWidget *>(owner));
            value = operation(dialog);
        }
        librarytext::writeResult(result, value);
        searched = true;
    }, [&] { librarytext::writeResult(result, QString()); });
    return searched;
}

}  // namespace

extern "C" {

void dllGetProvider(unsigned char *result, void *owner, const unsigned char *dictionaryPath)
{
    runSearch<TfrmSrchProvider>(result, owner, [&](TfrmSrchProvider &d) { return d.GetProvider(librarytext::read(dictionaryPath)); });
}

void dllGetInsurance(unsigned char *result, void *owner, const unsigned char *dictionaryPath)
{
    runSearch<TfrmSrchInsurance>(result, owner, [&](TfrmSrchInsurance &d) { return d.GetInsurance(librarytext::read(dictionaryPath)); });
}

void dllGetPatient(unsigned char *result, void *owner, const unsigned char *dictionaryPath)
{
    runSearch<TfrmSrchPatient>(result, owner, [&](TfrmSrchPatient &d) { return d.GetPatient(librarytext::read(dictionaryPath)); });
}

void dllGetProcedure(unsigned char *result, void *owner, const unsigned char *dictionaryPath,
                     const unsigned char *typeFilter, char *description, int maxLength)
{
    QString chosenDescription;
    const bool searched = runSearch<TfrmSrchProcedure>(result, owner, [&](TfrmSrchProcedure &d) {
        return d.GetProcedure(librarytext::read(dictionaryPath), librarytext::read(typeFilter), &chosenDescription);
    });
    // A search that failed leaves no description.
    platform::exportguard::run(owner, [&] { librarytext::writeOut(description, maxLength, searched ? chosenDescription : QString()); },
                               [] {});
}

}
