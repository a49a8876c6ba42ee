#pragma once

#include <QtGlobal>

// How many claim numbers a statement that reads a list of claims names: one of a few fixed lengths up
// to `most`, so each length is prepared once and reused, and a shorter list is filled up with its last
// claim number (a repeat changes nothing in an IN list).
inline qsizetype claimListLength(qsizetype claims, qsizetype most)
{
    for (const qsizetype length : {qsizetype(1), qsizetype(8), qsizetype(64)}) {
        if (claims <= length && length < most)
            return length;
    }
    return most;
}
