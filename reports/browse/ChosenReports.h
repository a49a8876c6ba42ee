#pragma once

#include <QString>
#include <QStringList>

// "Add report(s)": registering a file moves it into the reports folder, so files chosen elsewhere
// leave their folder. When the user keeps them, copies are registered instead.
namespace chosenreports {

// Whether any chosen file lies outside the reports folder (so registering would remove it).
bool anyOutside(const QStringList &files, const QString &reportsFolder);

// The files to register when the originals stay: those already in the reports folder as they are,
// the others copied into `copyFolder` (an empty, temporary folder). A file that cannot be copied is
// left out, with the reason in `errors`.
QStringList copiesToRegister(const QStringList &files, const QString &reportsFolder, const QString &copyFolder,
                             QStringList *errors);

}  // namespace chosenreports
