#include "platform/widgets/QtPrompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

namespace platform {

namespace {

// A text too tall for the screen (a question naming a thousand claims) goes into a scrolling area,
// so that the box, its explanation and its buttons stay on the screen. The text is measured at the
// narrowest width a message box wraps it to, so the estimate errs towards scrolling.
void fitToScreen(QMessageBox &box, const QString &text)
{
    const QWidget *parent = box.parentWidget();
    const QScreen *screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    if (!screen || !grid || !label)
        return;
    const QRect available = screen->availableGeometry();
    const int wrapWidth = qMin(QtPrompter::WrapWidth, available.width() / 2);
    const int textHeight = QFontMetrics(label->font())
                               .boundingRect(QRect(0, 0, wrapWidth, QWIDGETSIZE_MAX), Qt::TextWordWrap, text)
                               .height();
    const int room = available.height() - QtPrompter::BoxFrameReserve;
    if (textHeight <= room)
        return;
    const int index = grid->indexOf(label);
    int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    delete grid->takeAt(index);
    auto *scroll = new QScrollArea(&box);
    scroll->setObjectName(QStringLiteral("scrollText"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    label->setWordWrap(true);
    label->setMinimumWidth(wrapWidth);
    scroll->setWidget(label);
    scroll->setMinimumWidth(wrapWidth + scroll->verticalScrollBar()->sizeHint().width());
    scroll->setFixedHeight(qMax(room, label->fontMetrics().height() * 3));
    grid->addWidget(scroll, row, column, rowSpan, columnSpan);
}

// A message box wide enough for its title: a short text ("Done.") would make the box so narrow that
// the title bar cuts the program's name down to a letter or two.
QMessageBox::StandardButton ask(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                                QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton)
{
    const QString title = QApplication::applicationDisplayName();
    QMessageBox box(icon, title, text, buttons, parent);
    fitToScreen(box, text);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    // Escape is the answer that changes nothing: Cancel where offered, else No.
    if (buttons.testFlag(QMessageBox::Cancel))
        box.setEscapeButton(QMessageBox::Cancel);
    else if (buttons.testFlag(QMessageBox::No))
        box.setEscapeButton(QMessageBox::No);
    QFont titleFont = box.font();
    titleFont.setBold(true);
    // The title bar also holds the window's icon and its buttons.
    const int width = QFontMetrics(titleFont).horizontalAdvance(title) + QtPrompter::TitleBarExtra;
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    return QMessageBox::StandardButton(box.exec());
}

}  // namespace

void QtPrompter::showMessage(const QString &text, Icon icon)
{
    switch (icon) {
    case Icon::Information: ask(parent_, QMessageBox::Information, text, QMessageBox::Ok); break;
    case Icon::Warning: ask(parent_, QMessageBox::Warning, text, QMessageBox::Ok); break;
    case Icon::Error: ask(parent_, QMessageBox::Critical, text, QMessageBox::Ok); break;
    }
}

namespace {

QMessageBox::StandardButton buttonOf(Prompter::Answer answer)
{
    switch (answer) {
    case Prompter::Answer::Yes: return QMessageBox::Yes;
    case Prompter::Answer::No: return QMessageBox::No;
    case Prompter::Answer::Cancel: return QMessageBox::Cancel;
    }
    return QMessageBox::Cancel;
}

}  // namespace

bool QtPrompter::askYesNo(const QString &text, Answer defaultAnswer)
{
    const auto button = defaultAnswer == Answer::Yes ? QMessageBox::Yes : QMessageBox::No;
    return ask(parent_, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No, button) == QMessageBox::Yes;
}

Prompter::Answer QtPrompter::askYesNoCancel(const QString &text, Answer defaultAnswer)
{
    switch (ask(parent_, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                buttonOf(defaultAnswer))) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
    }
}

bool QtPrompter::askText(const QString &caption, const QString &prompt, QString *value, bool secret)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parent_, caption, prompt, secret ? QLineEdit::Password : QLineEdit::Normal,
                                               *value, &ok);
    if (ok)
        *value = text;
    return ok;
}

QString QtPrompter::chooseOpenFile(const QString &caption, const QString &folder, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent_, caption, folder, filter);
}

QStringList QtPrompter::chooseOpenFiles(const QString &caption, const QString &folder, const QString &filter)
{
    return QFileDialog::getOpenFileNames(parent_, caption, folder, filter);
}

QString QtPrompter::chooseSaveFile(const QString &caption, const QString &folder, const QString &filter)
{
    return QFileDialog::getSaveFileName(parent_, caption, folder, filter);
}

QString QtPrompter::chooseFolder(const QString &caption, const QString &folder)
{
    return QFileDialog::getExistingDirectory(parent_, caption, folder);
}

}  // namespace platform
