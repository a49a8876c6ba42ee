#pragma once

class QDialog;

// A fixed-size dialog: its size follows its contents, it cannot be resized, and its title bar offers
// no maximise or minimise button, only the close button.
void makeFixedDialog(QDialog *dialog);
