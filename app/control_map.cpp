// The control map for the end-to-end test: where each named control and menu-bar item of the two windows
// is on the screen, written to a file each time a window is shown, moved or resized.
#include "app/control_map.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextStream>
#include <QTimer>

#include "app/application.h"
#include "app/drawing_window.h"
#include "app/main_window.h"
#include "app/script_editor.h"

namespace {
// Picks the text a control shows: the text of a button, the text of a label or the title of a
// group box, and an empty string for any other widget. Line breaks become spaces so that the
// caption stays on its record's one line; "1 vue\ncoupée" is written as "1 vue coupée".
QString Caption(const QWidget* widget)
{
    QString text;
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        text = button->text();
    else if (const auto* label = qobject_cast<const QLabel*>(widget))
        text = label->text();
    else if (const auto* group = qobject_cast<const QGroupBox*>(widget))
        text = group->title();
    return text.replace('\n', ' ');
}

// Writes one record: tab-separated fields in the order of the header line that Write puts first,
// with the shown flag written as 1 or 0 and a newline at the end.
void WriteRect(QTextStream& out, const QString& name, const QString& parent, const QRect& rect, bool shown,
               const QString& caption)
{
    out << name << '\t' << parent << '\t' << rect.x() << '\t' << rect.y() << '\t' << rect.width() << '\t'
        << rect.height() << '\t' << (shown ? 1 : 0) << '\t' << caption << '\n';
}

// Has form1 as its Qt parent, so it is deleted with the main window. It keeps a reference to the
// windows, so they must outlive it. It filters the events of both windows.
class ControlMapWriter : public QObject {
public:
    ControlMapWriter(const SivekWindows& windows, QString path)
        : QObject(windows.form1), windows_(windows), path_(std::move(path))
    {
        for (QWidget* window : {static_cast<QWidget*>(windows.form1), static_cast<QWidget*>(windows.form2)})
            window->installEventFilter(this);
        // Writes once at construction, so the file exists before either window has sent an event.
        Write();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        // A show, move and resize that arrive together trigger only one write: pending_ blocks
        // further timers, and the zero-delay timer writes once control returns to the event loop,
        // after the geometry has settled.
        if ((type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize) && !pending_) {
            pending_ = true;
            QTimer::singleShot(0, this, [this] {
                pending_ = false;
                Write();
            });
        }
        // The filter only watches; returning false lets every event reach the window.
        return false;
    }

private:
    void Write() const
    {
        // QSaveFile writes to a temporary file and replaces path only on commit, so a reader never
        // sees a half-written map. If the file cannot be opened, this write is skipped and the
        // next event tries again.
        QSaveFile file(path_);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return;
        QTextStream out(&file);
        out << "# name\tparent\tx\ty\twidth\theight\tshown\tcaption\n";
        TForm2* drawing = windows_.form2;
        // findChildren searches recursively, so controls nested in the sub-panels and the radio
        // group are included. Controls without an object name are skipped, and rectangles are in
        // global screen coordinates.
        for (const QWidget* control : drawing->findChildren<QWidget*>()) {
            if (control->objectName().isEmpty()) continue;
            const QWidget* parent = control->parentWidget();
            WriteRect(out, control->objectName(), parent != nullptr ? parent->objectName() : QString(),
                      QRect(control->mapToGlobal(QPoint(0, 0)), control->size()), control->isVisible(),
                      Caption(control));
        }
        // For the viewport, the shown field tells whether either scroll bar is visible, not
        // whether the viewport is.
        const QScrollArea* box = drawing->ScrollBox1;
        WriteRect(out, "ScrollBox1.viewport", "ScrollBox1",
                  QRect(box->viewport()->mapToGlobal(QPoint(0, 0)), box->viewport()->size()),
                  box->horizontalScrollBar()->isVisible() || box->verticalScrollBar()->isVisible(), "scroll bars");
        // The editor's viewport is used rather than the editor, so the rectangle is its text area
        // inside the frame.
        const QWidget* editor = windows_.form1->RichEdit1->viewport();
        WriteRect(out, "RichEdit1", "TForm1", QRect(editor->mapToGlobal(QPoint(0, 0)), editor->size()),
                  editor->isVisible(), QString());
        for (const QLabel* hint : {windows_.form1->Label1, windows_.form1->Label2})
            WriteRect(out, hint == windows_.form1->Label1 ? "Label1" : "Label2", "TForm1",
                      QRect(hint->mapToGlobal(QPoint(0, 0)), hint->size()), hint->isVisible(), Caption(hint));
        // Menu-bar items are actions, not widgets. Each one's rectangle comes from actionGeometry,
        // relative to the bar, and is mapped to the screen. All are named "menu" and told apart by
        // their caption.
        const QMenuBar* bar = windows_.form1->menuBar();
        for (QAction* action : bar->actions()) {
            const QRect place = bar->actionGeometry(action);
            WriteRect(out, "menu", "menuBar", QRect(bar->mapToGlobal(place.topLeft()), place.size()), bar->isVisible(),
                      action->text());
        }
        out.flush();
        file.commit();
    }

    const SivekWindows& windows_;
    QString path_;
    bool pending_ = false;
};
}  // namespace

void WriteControlMapFor(const SivekWindows& windows, const QString& path)
{
    // The writer's lifetime is managed by its Qt parent, form1, so no pointer is kept here.
    new ControlMapWriter(windows, path);
}
