// The find and replace window: QScintilla's search in the editor's text, the window's fields and buttons.
#include "app/find_replace.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/script_editor.h"

FindReplace::FindReplace(ScriptEditor* editor, QWidget* parent) : QDialog(parent), editor_(editor)
{
    setWindowTitle("Rechercher");
    setModal(false);
    SoughtText = new QLineEdit(this);
    ReplacementText = new QLineEdit(this);
    MatchCase = new QCheckBox("Respecter la casse", this);
    WholeWord = new QCheckBox("Mot entier", this);
    Status = new QLabel(this);
    replacementLabel_ = new QLabel("Remplacer par :", this);
    auto* next = new QPushButton("Suivant", this);
    auto* previous = new QPushButton("Précédent", this);
    replaceButton_ = new QPushButton("Remplacer", this);
    replaceAllButton_ = new QPushButton("Tout remplacer", this);
    auto* close = new QPushButton("Fermer", this);
    next->setDefault(true);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Rechercher :", this), 0, 0);
    layout->addWidget(SoughtText, 0, 1);
    layout->addWidget(replacementLabel_, 1, 0);
    layout->addWidget(ReplacementText, 1, 1);
    auto* options = new QHBoxLayout;
    options->addWidget(MatchCase);
    options->addWidget(WholeWord);
    layout->addLayout(options, 2, 1);
    layout->addWidget(Status, 3, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {next, previous, replaceButton_, replaceAllButton_, close}) buttons->addWidget(button);
    layout->addLayout(buttons, 4, 0, 1, 2);

    connect(next, &QPushButton::clicked, this, [this] { FindNext(false); });
    connect(previous, &QPushButton::clicked, this, [this] { FindNext(true); });
    connect(replaceButton_, &QPushButton::clicked, this, &FindReplace::ReplaceOne);
    connect(replaceAllButton_, &QPushButton::clicked, this, &FindReplace::ReplaceAll);
    connect(close, &QPushButton::clicked, this, &QDialog::hide);
}

void FindReplace::Open(bool replacing)
{
    setWindowTitle(replacing ? "Remplacer" : "Rechercher");
    for (QWidget* widget : {static_cast<QWidget*>(replacementLabel_), static_cast<QWidget*>(ReplacementText),
                            static_cast<QWidget*>(replaceButton_), static_cast<QWidget*>(replaceAllButton_)})
        widget->setVisible(replacing);
    const QString selected = editor_->selectedText();
    if (!selected.isEmpty() && !selected.contains('\n')) SoughtText->setText(selected);
    Status->clear();
    adjustSize();
    show();
    raise();
    activateWindow();
    SoughtText->setFocus();
    SoughtText->selectAll();
}

bool FindReplace::FindNext(bool backwards)
{
    const QString sought = SoughtText->text();
    if (sought.isEmpty()) return false;
    int line = -1;
    int index = -1;
    // Backwards, the search starts before the match selected now, so that it does not find it again.
    if (backwards && editor_->hasSelectedText()) {
        int lineTo = 0;
        int indexTo = 0;
        editor_->getSelection(&line, &index, &lineTo, &indexTo);
    }
    const bool found = editor_->findFirst(sought, false, MatchCase->isChecked(), WholeWord->isChecked(), true,
                                          !backwards, line, index, true);
    Status->setText(found ? QString() : "« " + sought + " » est introuvable.");
    return found;
}

bool FindReplace::ReplaceOne()
{
    const QString sought = SoughtText->text();
    const QString selected = editor_->selectedText();
    const bool onMatch =
        !selected.isEmpty() &&
        selected.compare(sought, MatchCase->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
    if (onMatch) editor_->replaceSelectedText(ReplacementText->text());
    return FindNext(false) || onMatch;
}

int FindReplace::ReplaceAll()
{
    const QString sought = SoughtText->text();
    if (sought.isEmpty()) return 0;
    int count = 0;
    editor_->EndRunRewrites();
    editor_->beginUndoAction();
    // From the start, without wrapping, so that a replacement holding the sought text is not found again.
    bool found =
        editor_->findFirst(sought, false, MatchCase->isChecked(), WholeWord->isChecked(), false, true, 0, 0, false);
    while (found) {
        editor_->replace(ReplacementText->text());
        ++count;
        found = editor_->findNext();
    }
    editor_->endUndoAction();
    Status->setText(count == 0 ? "« " + sought + " » est introuvable."
                               : QString("%1 remplacement%2.").arg(count).arg(count > 1 ? "s" : ""));
    return count;
}
