#include "utilities/LibraryOutput.h"

namespace {

// Only the caller's window thread calls the exports, one call at a time.
QStringList &outputLines()
{
    static QStringList lines;
    return lines;
}

}  // namespace

void LibraryOutput::addLines(const QStringList &lines)
{
    outputLines() << lines;
}

const QStringList &LibraryOutput::lines()
{
    return outputLines();
}
