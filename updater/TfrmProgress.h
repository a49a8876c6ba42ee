#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

// "Progress" of the updater: the look of the main program's progress window (gTotal above gCurrent,
// Label1 below), built here because the updater links no other deliverable.
class TfrmProgress : public QDialog {
    Q_OBJECT

public:
    explicit TfrmProgress(QWidget *parent = nullptr);

    QProgressBar *gTotal;
    QProgressBar *gCurrent;
    QLabel *Label1;

    // A download's progress: gCurrent's maximum becomes the total and its position the bytes so far;
    // the window is shown, brought to the front and repainted.
    void downloadProgress(qint64 done, qint64 total);
};
