// Qt's file dialogs at a size that shows each file's name, size, type and date whole: the columns of the
// detailed list sized to what they hold, the dialog at the size the user last gave one.
#pragma once

class QFileDialog;

// Before the dialog opens.
void PrepareFileDialog(QFileDialog& dialog);
// Once it has closed: its size, for the next file dialog.
void RememberFileDialogSize(const QFileDialog& dialog);
