/*
 * Walks the rows one by one from the focused one, tests the first or last row after the loop, and
 * reports where it stopped.
 */
#include "reports/browse/FileTextSearch.h"

#include <algorithm>

FileTextSearch::Result FileTextSearch::find(const Rows &rows, int current, Direction direction, const QString &sought,
                                            const std::function<bool()> &goOn)
{
    Result result;
    if (rows.count <= 0)
        return result;
    const int last = rows.count - 1;
    const int step = direction == Direction::Down ? 1 : -1;
    const auto holds = [&](int row) {
        return !rows.isXml(row) && rows.displayedText(row).contains(sought, Qt::CaseInsensitive);
    };
    // The clamp keeps the start inside the list: going down from the last row stays there and
    // skips the loop. With 10 rows, going down from row 3 tests rows 4 to 8 in the loop and row 9
    // after it.
    int row = std::clamp(current + step, 0, last);
    for (int tested = 0; row != 0 && row != last; row += step, ++tested) {
        if (tested > 0 && tested % RowsPerQuestion == 0 && !goOn())
            return {row, false, {}};
        if (holds(row))
            return {row, true, {}};
    }
    result.row = row;
    if (!rows.isXml(row)) {
        result.found = holds(row);
        result.message = result.found ? QStringLiteral("Text is found in the current file.")
                                      : QStringLiteral("No file found.");
    }
    return result;
}
