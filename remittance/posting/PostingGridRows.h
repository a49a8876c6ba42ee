#pragma once

#include "platform/db/Connection.h"

#include <QStringList>

#include <vector>

// What the posting window's grid shows of a remittance, as text: its claims, under each its lines, and
// under each line its adjustments and remarks, with the columns in the window's order.
struct PostingGridRows {
    struct Line {
        QStringList values;
        std::vector<QStringList> adjustments;
        std::vector<QStringList> remarks;
    };
    struct Claim {
        QStringList values;
        std::vector<Line> lines;
    };

    static const QStringList &claimColumns();
    static const QStringList &lineColumns();
    static const QStringList &adjustmentColumns();
    static const QStringList &remarkColumns();

    // Reads the working tables. Throws platform::db::Error.
    static std::vector<Claim> read(platform::db::Connection &work);
};
