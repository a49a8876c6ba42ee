/*
 * Checks built output against a stored fixture by whole bytes first, and splits both into parts
 * only to name the first mismatch.
 */
#include "Golden.h"

#include <gtest/gtest.h>

void expectGolden(const QString &relativePath, const QByteArray &actual)
{
    const QString path = testsupport::fixturePath(QStringLiteral("claims/") + relativePath);
    // Update mode returns before any comparison, so such a run passes whatever the output holds.
    if (qEnvironmentVariable("QUILLON_UPDATE_GOLDEN") == QLatin1String("1")) {
        testsupport::writeFile(path, actual);
        return;
    }
    const QByteArray expected = testsupport::readFile(path);
    if (expected == actual)
        return;
    // X12 files hold one segment per "~"; statements one clause per line.
    const char separator = relativePath.endsWith(QLatin1String(".sql")) ? '\n' : '~';
    // A closing separator yields an empty last part: "A~B~" gives three parts, "A~B" two, so a
    // lost final "~" is reported as part 3.
    const QList<QByteArray> want = expected.split(separator);
    const QList<QByteArray> got = actual.split(separator);
    for (qsizetype i = 0; i < std::max(want.size(), got.size()); ++i) {
        const QByteArray w = i < want.size() ? want.at(i) : QByteArray("<end of file>");
        const QByteArray g = i < got.size() ? got.at(i) : QByteArray("<end of file>");
        if (w != g) {
            ADD_FAILURE() << relativePath.toStdString() << ": part " << i + 1 << " differs\n  expected: "
                          << w.toStdString() << "\n  actual:   " << g.toStdString();
            return;
        }
    }
}
