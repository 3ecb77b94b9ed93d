// "Redessiner en tapant", a check item of the "Gestion" menu, off at start: while it is ticked, the script
// runs and the drawing is redrawn 400 ms after the last change of the text. The caret, the selection and the
// scroll position stay where the user left them, the line being typed is not rewritten, and no line is
// marked and no box opens: an error shows in the hint lines only, so no key typed meanwhile is lost.
#pragma once

#include <QObject>
#include <QTimer>

class QAction;
class TForm1;

inline constexpr int kLiveRedrawDelayMs = 400;

class LiveRedraw : public QObject {
    Q_OBJECT
public:
    // Adds the item to the end of the "Gestion" menu and watches the editor's keys.
    explicit LiveRedraw(TForm1* form);

    QAction* Item() const { return item_; }

private:
    void Redraw();

    TForm1* form_;
    QAction* item_ = nullptr;
    QTimer delay_;
};
