#pragma once

#include "platform/ProgressReporter.h"

#include <QDialog>

class QLabel;
class QProgressBar;

// "Progress": the one progress window of every long job, shown without being modal. gTotal counts
// the job's items, gCurrent the progress of the current item (or of a download), Label1 names the item.
class TfrmProgress : public QDialog, public ProgressReporter {
    Q_OBJECT

public:
    explicit TfrmProgress(QWidget *parent = nullptr);

    QProgressBar *gTotal;
    QProgressBar *gCurrent;
    QLabel *Label1;

    // ProgressReporter: show the window, step per item, close at the end. Each step lets pending
    // window messages be processed once, so the window repaints while the job runs.
    void beginJob(int itemCount) override;
    void nextItem(const QString &text) override;
    void itemProgress(qint64 done, qint64 total) override;
    void endJob() override;

public slots:
    // A download's progress: gCurrent's maximum becomes the total, its position the amount so far.
    void downloadProgress(qint64 done, qint64 total);

protected:
    void showEvent(QShowEvent *event) override;   // FormShow
};
