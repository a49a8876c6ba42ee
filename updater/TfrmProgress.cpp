#include "updater/TfrmProgress.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <limits>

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

void TfrmProgress::downloadProgress(qint64 done, qint64 total)
{
    // QProgressBar counts in int; a file of more than 2 GB is scaled down to fit.
    qint64 divisor = 1;
    while (total / divisor > std::numeric_limits<int>::max())
        divisor *= 1024;
    gCurrent->setMaximum(int(total / divisor));
    gCurrent->setValue(int(qBound<qint64>(0, done, total) / divisor));
    show();
    raise();
    QCoreApplication::processEvents();
}
