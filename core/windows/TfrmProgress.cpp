/*
 * Shows a long job's progress while that job holds up the event loop. The job opens the window
 * with its item count, steps it and closes it; each step handles waiting events itself, so other
 * slots and timers may run in the middle of the job.
 */
#include "core/windows/TfrmProgress.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <limits>

namespace {

// QProgressBar counts in int; a download of more than 2 GB is scaled down to fit.
void setGauge(QProgressBar *gauge, qint64 done, qint64 total)
{
    // A total of 3221225472 bytes exceeds the int limit of 2147483647, so the divisor becomes 1024
    // and the maximum 3145728; 1073741824 bytes done then show as 1048576.
    int divisor = 1;
    while (total / divisor > std::numeric_limits<int>::max())
        divisor *= 1024;
    // The maximum comes first, because QProgressBar ignores a value outside its range.
    gauge->setMaximum(int(total / divisor));
    gauge->setValue(int(qBound<qint64>(0, done, total) / divisor));
}

}  // namespace

TfrmProgress::TfrmProgress(QWidget *parent)
    : QDialog(parent, Qt::Tool), gTotal(new QProgressBar(this)), gCurrent(new QProgressBar(this)),
      Label1(new QLabel(QStringLiteral("___"), this))
{
    setObjectName(QStringLiteral("frmProgress"));
    setWindowTitle(QStringLiteral("Progress"));
    setModal(false);
    gTotal->setObjectName(QStringLiteral("gTotal"));
    gCurrent->setObjectName(QStringLiteral("gCurrent"));
    Label1->setObjectName(QStringLiteral("Label1"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gTotal);
    layout->addWidget(gCurrent);
    layout->addWidget(Label1);
    setMinimumWidth(360);
}

void TfrmProgress::showEvent(QShowEvent *event)
{
    setWindowTitle(QStringLiteral("Progress"));
    QDialog::showEvent(event);
}

void TfrmProgress::beginJob(int itemCount)
{
    gTotal->setRange(0, itemCount);
    gTotal->setValue(0);
    gCurrent->setRange(0, 100);
    gCurrent->setValue(0);
    show();
    QCoreApplication::processEvents();
}

void TfrmProgress::nextItem(const QString &text)
{
    // Counts an item when it starts: of 3 items the first shows as 1, and a fourth call stays at
    // 3.
    if (gTotal->value() < gTotal->maximum())
        gTotal->setValue(gTotal->value() + 1);
    gCurrent->setValue(0);
    Label1->setText(text);
    QCoreApplication::processEvents();
}

void TfrmProgress::itemProgress(qint64 done, qint64 total)
{
    setGauge(gCurrent, done, total);
    QCoreApplication::processEvents();
}

void TfrmProgress::downloadProgress(qint64 done, qint64 total)
{
    itemProgress(done, total);
}

void TfrmProgress::endJob()
{
    close();
}
