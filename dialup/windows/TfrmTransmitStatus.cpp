#include "dialup/windows/TfrmTransmitStatus.h"

#include "dialup/windows/ModemChoiceDialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmTransmitStatus::TfrmTransmitStatus(platform::Prompter &prompter, QWidget *owner, dialup::SessionTiming timing)
    : QDialog(owner), session_(prompter, *this, timing)
{
    setObjectName(QStringLiteral("frmTransmitStatus"));
    setWindowTitle(QStringLiteral("Transmit Status"));
    auto *layout = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(QStringLiteral("Status"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *box = new QVBoxLayout(GroupBox1);
    const auto label = [&](const char *name, const QString &text) {
        auto *l = new QLabel(text, GroupBox1);
        l->setObjectName(QString::fromLatin1(name));
        box->addWidget(l);
        return l;
    };
    Label1 = label("Label1", QStringLiteral("Elapsed Time: "));
    Label2 = label("Label2", QStringLiteral("Trying:"));
    Label3 = label("Label3", QStringLiteral("Report Path: "));
    Label4 = label("Label4", QStringLiteral("UserID:"));
    mmoReports = new QPlainTextEdit(GroupBox1);
    mmoReports->setObjectName(QStringLiteral("mmoReports"));
    mmoReports->setReadOnly(true);
    mmoReports->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->addWidget(mmoReports);
    layout->addWidget(GroupBox1);

    Button1 = new QPushButton(QStringLiteral("&Abort"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &TfrmTransmitStatus::Button1Click);

    tmrElapsedTime.setObjectName(QStringLiteral("tmrElapsedTime"));
    tmrElapsedTime.setInterval(1000);
    connect(&tmrElapsedTime, &QTimer::timeout, this, &TfrmTransmitStatus::tmrElapsedTimeTimer);
}

bool TfrmTransmitStatus::Cv_EDI(const QString &fileName, const QString &phone, const QString &userId,
                                const QString &password, const QString &protocol, const QString &reportPath,
                                int &receivedCount)
{
    return session_.Cv_EDI(fileName, phone, userId, password, protocol, reportPath, receivedCount);
}

bool TfrmTransmitStatus::Av_EDI(const QString &fileName, const QString &phone, const QString &userId,
                                const QString &password, const QString &mode, const QString &protocol,
                                const QString &reportPath, int &receivedCount)
{
    return session_.Av_EDI(fileName, phone, userId, password, mode, protocol, reportPath, receivedCount);
}

void TfrmTransmitStatus::Cv_ReceiveOnly(const QString &phone, const QString &userId, const QString &password,
                                        const QString &protocol, const QString &reportPath, int &receivedCount)
{
    session_.Cv_ReceiveOnly(phone, userId, password, protocol, reportPath, receivedCount);
}

void TfrmTransmitStatus::Av_ReceiveOnly(const QString &phone, const QString &userId, const QString &password,
                                        const QString &mode, const QString &protocol, const QString &reportPath,
                                        int &receivedCount)
{
    session_.Av_ReceiveOnly(phone, userId, password, mode, protocol, reportPath, receivedCount);
}

void TfrmTransmitStatus::Button1Click()
{
    session_.abort();
}

// The Cancel key is "&Abort".
void TfrmTransmitStatus::reject()
{
    Button1Click();
}

void TfrmTransmitStatus::tmrElapsedTimeTimer()
{
    const QString elapsed = session_.elapsedText();
    if (!elapsed.isEmpty())
        Label1->setText(elapsed);
}

void TfrmTransmitStatus::showWindow(const QString &reportPath)
{
    mmoReports->clear();
    Label3->setText(QStringLiteral("Report Path: ") + reportPath);
    show();
    tmrElapsedTime.start();
}

void TfrmTransmitStatus::closeWindow()
{
    tmrElapsedTime.stop();
    hide();
}

void TfrmTransmitStatus::showStatus(const QString &status)
{
    GroupBox1->setTitle(status);
}

void TfrmTransmitStatus::showTrying(const QString &text)
{
    Label2->setText(text);
}

void TfrmTransmitStatus::showUserId(const QString &text)
{
    Label4->setText(text);
}

// One line per received file, its path upper-cased as the window has always shown it.
void TfrmTransmitStatus::showReports(const QStringList &files)
{
    QStringList lines;
    for (const QString &file : files)
        lines << file.toUpper();
    mmoReports->setPlainText(lines.join(QLatin1Char('\n')));
}

QString TfrmTransmitStatus::chooseModem()
{
    return ModemChoiceDialog::choose(this);
}
