/*
 * Moves values between the tagged controls of an option window and its INI files. saveWindow() and
 * loadWindow() look up the window's groups by object name; SaveINI() and LoadINI() then collect
 * the controls of one group and hand each to save() or load(), which choose the stored form by the
 * control's class. Those two chains must treat each class alike, or a value is written in one form
 * and read in another. Names and tags have to be set beforehand, and a renamed control no longer
 * finds its stored value.
 */
#include "core/windows/FormSettings.h"

#include "core/settings/FormGroups.h"
#include "core/settings/FormSettingsFile.h"
#include "core/windows/RadioGroup.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>

namespace {

using settings::FormSettingsFile;

// The window's controls of one group, in the order the window holds them.
QList<QObject *> controlsOf(QWidget *window, int group)
{
    QList<QObject *> out;
    // Searches the whole tree for QObject rather than QWidget, because menu items (QAction) are
    // not widgets.
    const QList<QObject *> all = window->findChildren<QObject *>();
    for (QObject *object : all) {
        // The tag must exist as well as match: tagOf() gives 0 for an untagged control, which
        // would otherwise fall into a group 0. Nameless objects are left out because the name is
        // the key.
        if (!object->objectName().isEmpty() && object->property(FormSettings::TagProperty).isValid()
            && FormSettings::tagOf(object) == group)
            out << object;
    }
    return out;
}

FormSettingsFile::Font fontOf(const QTextEdit *box)
{
    const QFont font = box->document()->defaultFont();
    // The point size is -1 for a font sized in pixels; load() then leaves the size alone.
    return {font.family(), font.pointSize()};
}

// Writes one control by its kind; true for a control of no stored kind.
bool save(FormSettingsFile &file, QObject *control, bool labels)
{
    const QString name = control->objectName();
    if (auto *group = qobject_cast<RadioGroup *>(control))
        return file.writeIndex(name, group->itemIndex());
    if (auto *box = qobject_cast<QCheckBox *>(control))
        return file.writeChecked(name, box->isChecked());
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        return file.writeText(name, edit->text());
    // A label whose caption is not kept counts as success, since false would end the whole group's
    // save.
    if (auto *label = qobject_cast<QLabel *>(control))
        return !labels || file.writeText(name, label->text());
    if (auto *combo = qobject_cast<QComboBox *>(control))
        return file.writeIndex(name, combo->currentIndex());
    if (auto *rich = qobject_cast<QTextEdit *>(control))
        return file.writeFont(name, fontOf(rich));
    if (auto *item = qobject_cast<QAction *>(control))
        return !item->isCheckable() || file.writeMenuChecked(name, item->isChecked());
    return true;
}

void load(const FormSettingsFile &file, QObject *control, int group, int base, bool labels)
{
    const QString name = control->objectName();
    const bool checkedDefault = FormSettingsFile::defaultChecked(group, base);
    // A missing key for rgConnectType (group 102, base 100) selects item 2; for a group equal to
    // its base it selects item 0.
    const int indexDefault = FormSettingsFile::defaultIndex(group, base);
    if (auto *radio = qobject_cast<RadioGroup *>(control)) {
        radio->setItemIndex(file.readIndex(name, indexDefault));
    } else if (auto *box = qobject_cast<QCheckBox *>(control)) {
        box->setChecked(file.readChecked(name, checkedDefault));
    } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        edit->setText(file.readText(name));
    } else if (auto *label = qobject_cast<QLabel *>(control)) {
        if (labels)
            label->setText(file.readText(name));
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        combo->setCurrentIndex(file.readIndex(name, indexDefault));
    } else if (auto *rich = qobject_cast<QTextEdit *>(control)) {
        // The box's present font is the default, so a missing key changes nothing in it.
        const FormSettingsFile::Font font = file.readFont(name, fontOf(rich));
        QFont qfont = rich->document()->defaultFont();
        qfont.setFamily(font.name);
        // QFont takes only sizes above zero, so a stored 0 or -1 keeps the present size.
        if (font.pointSize > 0)
            qfont.setPointSize(font.pointSize);
        // The box's own font, which it hands on to its text: whoever asks the box for its font (a
        // font dialog starting from it) gets the loaded one.
        rich->setFont(qfont);
        // fontOf() reads the document's default font, so without this the next save would write
        // the old font back.
        rich->document()->setDefaultFont(qfont);
    } else if (auto *item = qobject_cast<QAction *>(control)) {
        if (item->isCheckable())
            item->setChecked(file.readMenuChecked(name));
    }
}

}  // namespace

void FormSettings::setTag(QObject *control, int group)
{
    control->setProperty(TagProperty, group);
}

int FormSettings::tagOf(const QObject *control)
{
    return control->property(TagProperty).toInt();
}

bool FormSettings::SaveINI(QWidget *window, const QString &path, const QString &section, int group,
                           bool labels, QString *error)
{
    FormSettingsFile file(path, section);
    for (QObject *control : controlsOf(window, group)) {
        if (!save(file, control, labels)) {
            if (error)
                *error = QStringLiteral("The settings could not be saved to \"%1\": %2").arg(path, file.lastError());
            return false;
        }
    }
    return true;
}

void FormSettings::LoadINI(QWidget *window, const QString &path, const QString &section, int group, int base,
                           bool labels)
{
    const FormSettingsFile file(path, section);
    for (QObject *control : controlsOf(window, group))
        load(file, control, group, base, labels);
}

bool FormSettings::saveWindow(QWidget *window, const settings::SettingsFiles &files, QString *error)
{
    const QString name = window->objectName();
    const bool labels = settings::formStoresLabels(name);
    for (const settings::FormGroup &group : settings::formGroupsOf(name)) {
        // Skips older keys: for ERA 835 Setup, group 200 is passed over and section "frm835" stays
        // as it is.
        if (!group.saved)
            continue;
        const QString path = files.path(group.file);
        // Caught before SaveINI() so that the user gets the naming problem as the reason. Groups
        // saved earlier in the loop stay in their files.
        if (path.isEmpty()) {
            if (error)
                *error = files.problem(group.file);
            return false;
        }
        if (!SaveINI(window, path, group.section, group.group, labels, error))
            return false;
    }
    return true;
}

void FormSettings::loadWindow(QWidget *window, const settings::SettingsFiles &files)
{
    const QString name = window->objectName();
    const bool labels = settings::formStoresLabels(name);
    // Load-only groups are included here, so ERA 835 Setup also fills its group 200 from section
    // "frm835".
    for (const settings::FormGroup &group : settings::formGroupsOf(name))
        LoadINI(window, files.path(group.file), group.section, group.group, group.base, labels);
}
