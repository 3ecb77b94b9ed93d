// "Rechercher" and "Remplacer" over the script editor (Ctrl+F, Ctrl+H, F3, Maj+F3): a small window that stays
// open beside the text, in French, which finds forwards or backwards around the end of the text and replaces
// one match or all of them in one step of "Annuler".
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ScriptEditor;

class FindReplace : public QDialog {
    Q_OBJECT
public:
    FindReplace(ScriptEditor* editor, QWidget* parent);

    // Shows the window, with the replace line or without it; the selected text is what is sought.
    void Open(bool replacing);
    // The next or previous match of what was sought last; false when there is none (the status says so).
    bool FindNext(bool backwards = false);
    bool ReplaceOne();
    // The number of matches replaced.
    int ReplaceAll();

    QLineEdit* SoughtText;
    QLineEdit* ReplacementText;
    QCheckBox* MatchCase;
    QCheckBox* WholeWord;
    QLabel* Status;

private:
    ScriptEditor* editor_;
    QLabel* replacementLabel_;
    QPushButton* replaceButton_;
    QPushButton* replaceAllButton_;
};
