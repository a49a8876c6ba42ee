#include "lookup/windows/TfrmSrchBase.h"

#include "lookup/LookupList.h"
#include "lookup/LookupStore.h"
#include "platform/PracticeLogin.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QValidator>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Keeps an edit's text in upper case as it is typed.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

}  // namespace

TfrmSrchBase::TfrmSrchBase(const lookup::LookupDefinition &definition, QWidget *parent)
    : QDialog(parent), definition_(definition)
{
    setObjectName(definition.objectName);
    setWindowTitle(definition.caption);
    setModal(true);
    resize(640, 420);

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    for (const lookup::SortKey &key : definition.sortKeys)
        ComboBox1->addItem(key.caption);
    ComboBox1->setPlaceholderText(QStringLiteral("Code"));
    ComboBox1->setCurrentIndex(definition.comboShowsFirstItem ? 0 : -1);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setValidator(new UpperCaseValidator(Edit1));

    btnSelect = new QPushButton(QStringLiteral("&Select"), this);
    btnSelect->setObjectName(QStringLiteral("btnSelect"));
    btnSelect->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    AdsQuery1 = new lookup::LookupList(definition.openingKey, this);
    AdsQuery1->setObjectName(QStringLiteral("AdsQuery1"));
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(AdsQuery1);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setFocusPolicy(Qt::NoFocus);

    auto *top = new QHBoxLayout;
    top->addWidget(ComboBox1);
    top->addWidget(Edit1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSelect);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);

    connect(Edit1, &QLineEdit::textChanged, this, &TfrmSrchBase::Edit1Change);
    connect(ComboBox1, &QComboBox::activated, this, &TfrmSrchBase::ComboBox1Change);
    connect(btnSelect, &QPushButton::clicked, this, &TfrmSrchBase::SelectClick);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TfrmSrchBase::SelectClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmSrchBase::CancelClick);
}

TfrmSrchBase::~TfrmSrchBase() = default;

void TfrmSrchBase::openQuery(const QString &dictionaryPath, const QString &filter)
{
    AdsConnection1.close();
    const QString password = platform::practicelogin::passwordForDictionary(dictionaryPath);
    AdsConnection1.setLogin(QString::fromLatin1(platform::practicelogin::UserName), password);
    platform::db::Connection::useRegisteredServer(platform::Registry(), password);
    AdsConnection1.openPractice(dictionaryPath);
    AdsQuery1->setRows(lookup::LookupStore(AdsConnection1).load(definition_, filter));
    fitColumns();
}

void TfrmSrchBase::fitColumns()
{
    // Every column as wide as its caption and its longest text, and the window wide enough to show
    // them all (within the screen): "Social Security Number" and long descriptions are read whole.
    DBGrid1->resizeColumnsToContents();
    int wanted = DBGrid1->frameWidth() * 2 + DBGrid1->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < AdsQuery1->columnCount(); ++column)
        wanted += DBGrid1->columnWidth(column);
    const int margins = width() - DBGrid1->width();
    int widest = wanted + std::max(margins, 24);
    if (const QScreen *shown = screen())
        widest = std::min(widest, shown->availableGeometry().width());
    if (widest > width())
        resize(widest, height());
}

QString TfrmSrchBase::searchKeepingConnection(const QString &dictionaryPath)
{
    Value.clear();
    if (!AdsConnection1.isOpen() || AdsConnection1.path() != dictionaryPath) {
        openQuery(dictionaryPath);
        applySelectedSortKey();
        goToRow(0);
        Edit1->clear();
    }
    showModal();
    return Value;
}

void TfrmSrchBase::applySelectedSortKey()
{
    const int index = ComboBox1->currentIndex();
    if (index < 0 || index >= definition_.sortKeys.size())
        return;
    goToRow(AdsQuery1->setSortKey(definition_.sortKeys.at(index).fields, DBGrid1->currentIndex().row()));
}

void TfrmSrchBase::goToRow(int row)
{
    if (row < 0)
        return;
    const QModelIndex index = AdsQuery1->index(row, 0);
    DBGrid1->setCurrentIndex(index);
    DBGrid1->scrollTo(index);
}

void TfrmSrchBase::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Edit1->setFocus();
}

void TfrmSrchBase::Edit1Change(const QString &text)
{
    goToRow(AdsQuery1->nearestAtOrAfter(text));
}

void TfrmSrchBase::ComboBox1Change(int)
{
    applySelectedSortKey();
    goToRow(AdsQuery1->exactMatch(Edit1->text()));
    Edit1->setFocus();
}

void TfrmSrchBase::SelectClick()
{
    const int row = DBGrid1->currentIndex().row();
    Value = AdsQuery1->value(row, definition_.valueField);
    if (!definition_.secondField.isEmpty())
        SecondValue = AdsQuery1->value(row, definition_.secondField);
    accept();
}

void TfrmSrchBase::CancelClick()
{
    Value.clear();
    SecondValue.clear();
    reject();
}
