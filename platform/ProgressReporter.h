#pragma once

#include <QString>

// How a long job (building, sending, importing, posting, downloading) tells the user how far it is,
// without knowing about windows: the progress window implements it, tests record it.
class ProgressReporter {
public:
    virtual ~ProgressReporter() = default;
    // A job of `itemCount` items starts: the overall gauge goes to 0 of that many.
    virtual void beginJob(int itemCount) = 0;
    // The next item starts: the overall gauge steps, the text line shows `text`, the screen catches up.
    virtual void nextItem(const QString &text) = 0;
    // Progress within the current item (a download's bytes so far and in all).
    virtual void itemProgress(qint64 done, qint64 total) = 0;
    // The job is over.
    virtual void endJob() = 0;
};
