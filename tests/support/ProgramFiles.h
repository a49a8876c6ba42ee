#pragma once

#include <QByteArray>
#include <QString>

// Program files for the tests of downloads that replace a program: real ELF files of this machine.
namespace testsupport::programfiles {

// A small program of this project (marked_program) whose version marker says `version` (at most as
// long as the build's own version text, e.g. "3.2.0.0").
QByteArray ofVersion(const QString &version);
// A program of the system that is not one of this project's: no version marker.
QByteArray foreign();

}  // namespace testsupport::programfiles
