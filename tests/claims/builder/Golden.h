#pragma once

#include "tests/support/TestSupport.h"

#include <QString>

// Compares `actual` with the golden file under tests/fixtures/claims/ completely, reporting the first
// line that differs. With QUILLON_UPDATE_GOLDEN=1 in the environment the golden file is written instead
// (read the diff before committing it).
void expectGolden(const QString &relativePath, const QByteArray &actual);
