/*
 * Replaces the window flags and fixes the size through the layout, which must therefore be
 * installed before the call.
 */
#include "core/windows/FixedDialog.h"

#include <QDialog>
#include <QLayout>

void makeFixedDialog(QDialog *dialog)
{
    // Setting flags hides a visible window, so this belongs before show().
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                           | Qt::MSWindowsFixedSizeDialogHint);
    if (QLayout *layout = dialog->layout())
        layout->setSizeConstraint(QLayout::SetFixedSize);
}
