// The redraw that follows typing: a single-shot timer restarted by every key press in the editor, and a
// run with the typed line left alone, the caret and the scroll bars put back afterwards.
#include "app/live_redraw.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTextBlock>

#include "app/main_window.h"
#include "app/script_editor.h"
#include "host/shell_state.h"
#include "render/frame.h"

namespace {
// A place in the text as its line and offset in the line, which a rewrite of other lines leaves valid.
struct TextPlace {
    int line;
    int offset;
};

TextPlace PlaceOf(const QTextDocument& document, int position)
{
    const QTextBlock block = document.findBlock(position);
    return {block.blockNumber(), position - block.position()};
}

int PositionOf(const QTextDocument& document, const TextPlace& place)
{
    const QTextBlock block = document.findBlockByNumber(place.line);
    if (!block.isValid()) return document.characterCount() - 1;
    return block.position() + std::min(place.offset, block.length() - 1);
}
}  // namespace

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
    const QTextDocument& document = *editor.document();
    const QTextCursor cursor = editor.textCursor();
    const TextPlace caret = PlaceOf(document, cursor.position());
    const TextPlace anchor = PlaceOf(document, cursor.anchor());
    const int across = editor.horizontalScrollBar()->value();
    const int down = editor.verticalScrollBar()->value();

    gShell.typingRun = true;
    gShell.typingLine = caret.line;
    changementvue();
    gShell.typingRun = false;

    QTextCursor restored(editor.document());
    restored.setPosition(PositionOf(document, anchor));
    restored.setPosition(PositionOf(document, caret), QTextCursor::KeepAnchor);
    editor.setTextCursor(restored);
    editor.horizontalScrollBar()->setValue(across);
    editor.verticalScrollBar()->setValue(down);
}
