#pragma once

#include "platform/widgets/QtPrompter.h"

#include <QApplication>
#include <QString>

#include <exception>
#include <string>

// The guard around the body of a function that a library of the program exports with C linkage. The
// caller may be no C++ program, and an exception that crossed into it would end its process: one that
// escapes `body` stops there instead. Its text is shown over the caller's window `owner` (a QWidget*,
// may be null) when the caller runs a GUI, and `failed` then writes the function's failure result.
// Nothing that either of them throws leaves the guard.
namespace platform::exportguard {

template <class Body, class Failed>
void run(void *owner, Body &&body, Failed &&failed) noexcept
{
    std::string what;
    try {
        body();
        return;
    } catch (const std::exception &error) {
        try {
            what = error.what();
        } catch (...) {
        }
    } catch (...) {
    }
    try {
        failed();
    } catch (...) {
    }
    try {
        if (!what.empty() && qobject_cast<QApplication *>(QCoreApplication::instance()))
            QtPrompter(static_cast<QWidget *>(owner)).showMessage(QString::fromStdString(what), Prompter::Icon::Error);
    } catch (...) {
    }
}

}  // namespace platform::exportguard
