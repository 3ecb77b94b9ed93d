// The redraw that follows typing: a single-shot timer restarted by every change of the text, and a run with
// the typed line left alone and the editor's view put back afterwards.
#include "app/live_redraw.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "app/main_window.h"
#include "app/script_editor.h"
#include "host/shell_state.h"
#include "render/frame.h"

LiveRedraw::LiveRedraw(TForm1* form) : QObject(form), form_(form)
{
    delay_.setSingleShot(true);
    delay_.setInterval(kLiveRedrawDelayMs);
    connect(&delay_, &QTimer::timeout, this, &LiveRedraw::Redraw);
    for (QAction* top : form->menuBar()->actions()) {
        if (top->text() != "&Gestion" || top->menu() == nullptr) continue;
        top->menu()->addSeparator();
        item_ = top->menu()->addAction("Redessiner en tapant");
        item_->setCheckable(true);
        item_->setChecked(false);
        connect(item_, &QAction::toggled, this, [this](bool on) {
            if (!on) delay_.stop();
        });
    }
    connect(form->RichEdit1, &ScriptEditor::ChangedByUser, this, [this] {
        if (item_ != nullptr && item_->isChecked()) delay_.start();
    });
}

void LiveRedraw::Redraw()
{
    ScriptEditor& editor = *form_->RichEdit1;
    // The editor keeps its caret and selection through the rewrites of other lines; its view is put back where
    // the user had scrolled it.
    const long firstLine = editor.SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
    const long across = editor.SendScintilla(QsciScintillaBase::SCI_GETXOFFSET);
    gShell.typingRun = true;
    gShell.typingLine = editor.CaretPosition().line;
    changementvue();
    gShell.typingRun = false;
    editor.SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(firstLine));
    editor.SendScintilla(QsciScintillaBase::SCI_SETXOFFSET, static_cast<unsigned long>(across));
}
