#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QVBoxLayout;

// A captioned group of radio buttons that answers with the index of the chosen item, -1 when none is
// chosen: the radio group of the option windows ("Connection Type", "Submit Claims to", ...).
class RadioGroup : public QGroupBox {
    Q_OBJECT

public:
    explicit RadioGroup(const QString &caption = {}, QWidget *parent = nullptr);

    // Each item may mark its letter with "&" (Alt with it chooses the item); the texts read back
    // without the mark.
    void setItems(const QStringList &items);
    QStringList items() const { return items_; }
    int count() const { return int(items_.size()); }
    QString itemText(int index) const;

    int itemIndex() const;
    // An index outside the items (-1 among them) leaves no item chosen.
    void setItemIndex(int index);
    // The text of the chosen item; empty when none is chosen.
    QString selectedText() const;

signals:
    void itemIndexChanged(int index);

private:
    QStringList items_;
    QButtonGroup *buttons_;
    QVBoxLayout *layout_;
};
