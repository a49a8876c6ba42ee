#pragma once

#include <QStringList>

// The library's output text: the lines that quiet operations report (a decryption run for the
// transmission code, for instance). It is kept for the life of the process and shown by nothing here.
class LibraryOutput {
public:
    static void addLines(const QStringList &lines);
    static const QStringList &lines();
};
