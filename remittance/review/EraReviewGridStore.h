#pragma once

#include "platform/db/Connection.h"

#include <QStringList>

#include <vector>

// The reviewed remittance as the review and posting windows show it: claims, the lines of each claim,
// and under each line its adjustment reasons and remark codes, each with the columns the grid lists,
// as display text (amounts with two decimals, dates as MM/dd/yyyy like the rest of the program's
// lists and reports, flags "Yes"/"No").
struct EraReviewGrid {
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

    std::vector<Claim> claims;
};

// Reads the grid from a work folder. Throws platform::db::Error.
class EraReviewGridStore {
public:
    explicit EraReviewGridStore(platform::db::Connection &work) : work_(work) {}
    EraReviewGrid read();

private:
    platform::db::Connection &work_;
};
