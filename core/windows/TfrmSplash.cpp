#include "core/windows/TfrmSplash.h"

#include "core/windows/FixedDialog.h"
#include "platform/FileVersion.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The product's mark: the initial on a blue tile.
QPixmap productImage()
{
    QPixmap pixmap(96, 96);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, 96);
    gradient.setColorAt(0, QColor(0x2d, 0x6c, 0xb5));
    gradient.setColorAt(1, QColor(0x1b, 0x3f, 0x73));
    painter.setBrush(gradient);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(2, 2, 92, 92), 14, 14);
    QFont font;
    font.setPixelSize(60);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, 96, 96), Qt::AlignCenter, QStringLiteral("T"));
    return pixmap;
}

}  // namespace

TfrmSplash::TfrmSplash(QWidget *parent)
    : TfrmSplash(platform::fileversion::current(), parent)
{
}

TfrmSplash::TfrmSplash(const QString &fileVersion, QWidget *parent)
    : QDialog(parent), imgProduct(new QLabel(this)),
      lblNotice1(new QLabel(QStringLiteral("Electronic claims, reports and remittances for the medical practice."), this)),
      lblNotice2(new QLabel(QStringLiteral("This program is protected by copyright law. Unauthorised copying or "
                                           "distribution of it, or of any part of it, is prohibited."), this)),
      lblEDIVersion(new QLabel(QStringLiteral("Version ") + fileVersion, this)),
      Button1(new QPushButton(QStringLiteral("Close"), this))
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("Tessaline"));
    imgProduct->setObjectName(QStringLiteral("imgProduct"));
    imgProduct->setPixmap(productImage());
    lblNotice1->setObjectName(QStringLiteral("lblNotice1"));
    lblNotice2->setObjectName(QStringLiteral("lblNotice2"));
    lblNotice1->setWordWrap(true);
    lblNotice2->setWordWrap(true);
    lblEDIVersion->setObjectName(QStringLiteral("lblEDIVersion"));
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TfrmSplash::Button1Click);

    auto *text = new QVBoxLayout;
    text->addWidget(lblNotice1);
    text->addWidget(lblNotice2);
    text->addWidget(lblEDIVersion);
    text->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(imgProduct, 0, Qt::AlignTop);
    top->addLayout(text, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Button1, 0, Qt::AlignRight);
    lblNotice1->setMinimumWidth(300);
    makeFixedDialog(this);
}

void TfrmSplash::setVersionText(const QString &text)
{
    lblEDIVersion->setText(text);
}

void TfrmSplash::Button1Click()
{
    close();
}
