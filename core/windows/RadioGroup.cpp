/*
 * Keeps the captions, the buttons and their ids in step, so that an item's place in items_ is also
 * its button's id. Choices by the user and by setItemIndex both reach itemIndexChanged through the
 * button group; only clearing the choice emits it directly.
 */
#include "core/windows/RadioGroup.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

RadioGroup::RadioGroup(const QString &caption, QWidget *parent)
    : QGroupBox(caption, parent), buttons_(new QButtonGroup(this)), layout_(new QVBoxLayout(this))
{
    // A change of choice toggles two buttons, the old one off and the new one on; passing on only
    // the second gives one signal.
    connect(buttons_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            emit itemIndexChanged(id);
    });
}

namespace {

// An item's caption without the mark of its letter ("&&" is a "&" of the caption).
QString withoutLetterMark(const QString &item)
{
    // "R&&D" gives "R&D"; a single "&" at the very end has nothing to mark and is kept.
    QString caption;
    for (qsizetype i = 0; i < item.size(); ++i) {
        if (item.at(i) == QLatin1Char('&') && i + 1 < item.size())
            ++i;
        caption += item.at(i);
    }
    return caption;
}

}  // namespace

void RadioGroup::setItems(const QStringList &items)
{
    for (QAbstractButton *button : buttons_->buttons()) {
        buttons_->removeButton(button);
        delete button;
    }
    items_.clear();
    for (int i = 0; i < items.size(); ++i) {
        items_ << withoutLetterMark(items.at(i));
        auto *button = new QRadioButton(items.at(i), this);
        // The id must be the position: itemIndex() returns checkedId(), which is -1 when none is
        // checked.
        buttons_->addButton(button, i);
        layout_->addWidget(button);
    }
}

QString RadioGroup::itemText(int index) const
{
    return index >= 0 && index < items_.size() ? items_.at(index) : QString();
}

int RadioGroup::itemIndex() const
{
    return buttons_->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    if (index == itemIndex())
        return;
    if (QAbstractButton *button = buttons_->button(index)) {
        button->setChecked(true);
        return;
    }
    // No item: an exclusive group cannot uncheck its last button, so lift the rule for a moment.
    if (QAbstractButton *checked = buttons_->checkedButton()) {
        buttons_->setExclusive(false);
        checked->setChecked(false);
        buttons_->setExclusive(true);
        emit itemIndexChanged(-1);
    }
}

QString RadioGroup::selectedText() const
{
    return itemText(itemIndex());
}
