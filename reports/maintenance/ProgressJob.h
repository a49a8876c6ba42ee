#pragma once

#include "platform/ProgressReporter.h"

#include <QCoreApplication>
#include <QString>

// A job on the progress window that ends whatever happens to it; each step lets pending window
// messages run (the progress window does that, and without one it is done here).
class ProgressJob {
public:
    ProgressJob(ProgressReporter *progress, int items) : progress_(progress)
    {
        if (progress_)
            progress_->beginJob(items);
    }
    ~ProgressJob()
    {
        if (progress_)
            progress_->endJob();
    }
    void step(const QString &text)
    {
        if (progress_)
            progress_->nextItem(text);
        else
            QCoreApplication::processEvents();
    }

private:
    ProgressReporter *progress_;
};
