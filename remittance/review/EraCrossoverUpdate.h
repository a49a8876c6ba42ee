#pragma once

#include <QString>

// A case's "Policy #2 Crossover Claim" to set: the case of the practice claim `claimNumber` of `chart`.
struct EraCrossoverUpdate {
    int claimNumber = 0;
    QString chart;
    bool crossover = false;

    bool operator==(const EraCrossoverUpdate &) const = default;
};
