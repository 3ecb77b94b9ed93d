// The mouse and keys over the drawing window's picture: left-drag turns the part, middle- or right-drag
// moves it, the wheel zooms about the cursor, a double click fits the picture, and keys do what the pan,
// zoom, fit and standard-view buttons do. Each sets the view fields those controls set and redraws.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointF>
#include <QTimer>

#include "render/view_gestures.h"

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
class TForm2;

class ViewGestures : public QObject {
    Q_OBJECT
public:
    // Watches the window's picture and the keys that the window's controls leave unused.
    explicit ViewGestures(TForm2* form);

    // Redraws made by drags so far, and whether one is waiting for the end of its frame.
    int DragRedraws() const { return dragRedraws_; }
    bool RedrawWaiting() const { return pacer_.pending; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Drag { None, Turn, Pan };

    bool MousePress(QMouseEvent* event);
    bool MouseMove(QMouseEvent* event);
    bool MouseRelease(QMouseEvent* event);
    bool Wheel(QWheelEvent* event);
    bool Key(QKeyEvent* event);
    void FlushPending();
    void DrawPending();
    void ShowIdleCursor();

    TForm2* form_;
    const QWidget* picture_;
    Drag drag_ = Drag::None;
    Drag pendingDrag_ = Drag::None;  // what the waiting redraw shows
    Qt::MouseButton dragButton_ = Qt::NoButton;
    bool moved_ = false;  // the drag has gone past the start distance
    QPointF pressAt_;
    ViewAngles anglesAtPress_{};
    int panXAtPress_ = 0;
    int panYAtPress_ = 0;
    // The centre of the scene's box, which a turn keeps where it is drawn (when the script has run).
    bool turnsAboutCentre_ = false;
    Point3 centre_{};
    ViewAngles targetAngles_{};
    int targetPanX_ = 0;
    int targetPanY_ = 0;
    RedrawPacer pacer_;
    QTimer frameTimer_;
    QElapsedTimer clock_;
    int dragRedraws_ = 0;
};
