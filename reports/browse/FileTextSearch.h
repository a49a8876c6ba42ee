#pragma once

#include <QString>

#include <functional>

// "Find file containing text": from the focused row of the reports list, one row on in the chosen
// direction, then row by row until a row's displayed text holds the sought text (ignoring case) or
// the first or last row is reached; XML reports are passed over. The first and last rows are tested
// only where the search ends, with a message either way.
class FileTextSearch {
public:
    enum class Direction { Down, Up };
    // Rows asked about between two questions whether to go on.
    static constexpr int RowsPerQuestion = 200;

    struct Rows {
        int count = 0;
        std::function<QString(int row)> displayedText;
        std::function<bool(int row)> isXml;
    };

    struct Result {
        int row = -1;        // where the search stopped; -1 with an empty list
        bool found = false;
        QString message;     // told at the first or last row
    };

    // `goOn` is asked before every RowsPerQuestion-th row tested; false stops the search there.
    static Result find(const Rows &rows, int current, Direction direction, const QString &sought,
                       const std::function<bool()> &goOn);
};
