// The gestures of the drawing window's picture. Drags keep only their latest position and redraw through
// a frame timer, so a redraw never waits in a queue behind the mouse.
#include "app/view_gestures.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

#include "app/drawing_window.h"
#include "app/picture_widget.h"
#include "render/frame.h"
#include "render/view.h"

namespace {
bool SameAngles(const ViewAngles& a, const ViewAngles& b)
{
    return a.longitude == b.longitude && a.latitude == b.latitude && a.roll == b.roll;
}
}  // namespace

ViewGestures::ViewGestures(TForm2* form) : QObject(form), form_(form), picture_(form->Image1)
{
    frameTimer_.setSingleShot(true);
    frameTimer_.setTimerType(Qt::PreciseTimer);
    connect(&frameTimer_, &QTimer::timeout, this, &ViewGestures::DrawPending);
    clock_.start();
    form->Image1->setFocusPolicy(Qt::ClickFocus);
    form->Image1->installEventFilter(this);
    form->installEventFilter(this);
    ShowIdleCursor();

    form->BitBtn8->setToolTip("Décaler vers la gauche (flèche gauche, glisser avec le bouton droit)");
    form->BitBtn7->setToolTip("Décaler vers la droite (flèche droite, glisser avec le bouton droit)");
    form->BitBtn6->setToolTip("Décaler vers le haut (flèche haut, glisser avec le bouton droit)");
    form->BitBtn2->setToolTip("Décaler vers le bas (flèche bas, glisser avec le bouton droit)");
    form->BitBtn4->setToolTip("Agrandir (touche +, molette vers l'avant)");
    form->BitBtn5->setToolTip("Réduire (touche -, molette vers l'arrière)");
    form->Button8->setToolTip("Ajuster image (touche Origine, double clic sur le dessin)");
    form->Button1->setToolTip("Face (touche 1)");
    form->Button6->setToolTip("Dessus (touche 2)");
    form->Button5->setToolTip("Dessous (touche 3)");
    form->Button3->setToolTip("Droite (touche 4)");
    form->Button2->setToolTip("Gauche (touche 5)");
    form->Button4->setToolTip("Derriere (touche 6)");
    form->ScrollBar1->setToolTip("Tourner : glisser sur le dessin vers la gauche ou la droite");
    form->ScrollBar2->setToolTip("Basculer : glisser sur le dessin vers le haut ou le bas");
}

bool ViewGestures::eventFilter(QObject* watched, QEvent* event)
{
    // The picture is known by its own pointer: while the window is destroyed its children still send events
    // here, and the window is no TForm2 any more.
    if (watched == picture_) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
                return MousePress(static_cast<QMouseEvent*>(event));
            case QEvent::MouseMove:
                MouseMove(static_cast<QMouseEvent*>(event));
                return false;  // the picture still brings its window to the front
            case QEvent::MouseButtonRelease:
                return MouseRelease(static_cast<QMouseEvent*>(event));
            case QEvent::MouseButtonDblClick:
                if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
                form_->Button8Click();
                return true;
            case QEvent::Wheel:
                return Wheel(static_cast<QWheelEvent*>(event));
            default:
                break;
        }
    }
    // Keys reach the window when the picture has the focus or when the focused control leaves them unused.
    if (event->type() == QEvent::KeyPress && (watched == picture_ || watched == form_))
        return Key(static_cast<QKeyEvent*>(event));
    return false;
}

bool ViewGestures::MousePress(QMouseEvent* event)
{
    form_->Image1->setFocus(Qt::MouseFocusReason);
    if (drag_ != Drag::None) return true;
    FlushPending();
    switch (event->button()) {
        case Qt::LeftButton:
            drag_ = Drag::Turn;
            form_->Image1->setCursor(Qt::ClosedHandCursor);
            break;
        case Qt::MiddleButton:
        case Qt::RightButton:
            drag_ = Drag::Pan;
            form_->Image1->setCursor(Qt::SizeAllCursor);
            break;
        default:
            return false;
    }
    dragButton_ = event->button();
    moved_ = false;
    pressAt_ = event->globalPosition();
    anglesAtPress_ = {gView.longitude, gView.latitude, gView.roll};
    panXAtPress_ = gView.panX;
    panYAtPress_ = gView.panY;
    targetAngles_ = anglesAtPress_;
    targetPanX_ = panXAtPress_;
    targetPanY_ = panYAtPress_;
    turnsAboutCentre_ = drag_ == Drag::Turn && SceneCentre(&centre_);
    return true;
}

bool ViewGestures::MouseMove(QMouseEvent* event)
{
    if (drag_ == Drag::None) return false;
    // A message box of the run may have taken the release.
    if (!(event->buttons() & dragButton_)) {
        MouseRelease(event);
        return false;
    }
    const QPointF delta = event->globalPosition() - pressAt_;
    if (!moved_ && delta.manhattanLength() < QApplication::startDragDistance()) return true;
    moved_ = true;
    const int dx = qRound(delta.x());
    const int dy = qRound(delta.y());
    if (drag_ == Drag::Turn) {
        targetAngles_ = DragTurn(anglesAtPress_, dx, dy);
        // The part turns about the centre of its box, which stays where it is drawn, instead of swinging
        // about the model's origin off the picture.
        if (turnsAboutCentre_) {
            const PicturePan pan = PanKeepingPoint(centre_, anglesAtPress_, targetAngles_, panXAtPress_, panYAtPress_);
            targetPanX_ = pan.panX;
            targetPanY_ = pan.panY;
        }
    } else {
        targetPanX_ = panXAtPress_ + dx;
        targetPanY_ = panYAtPress_ + dy;
    }
    pendingDrag_ = drag_;
    const int64_t delay = PaceMotion(&pacer_, clock_.elapsed());
    if (delay != kNoNewRedraw) frameTimer_.start(static_cast<int>(delay));
    return true;
}

bool ViewGestures::MouseRelease(QMouseEvent* event)
{
    if (drag_ == Drag::None || event->button() != dragButton_) return drag_ != Drag::None;
    // A redraw still waiting shows the release's position at the end of its frame.
    drag_ = Drag::None;
    dragButton_ = Qt::NoButton;
    ShowIdleCursor();
    return true;
}

// The last drag's view is drawn before another gesture starts from it.
void ViewGestures::FlushPending()
{
    if (!pacer_.pending) return;
    frameTimer_.stop();
    DrawPending();
}

void ViewGestures::DrawPending()
{
    if (!pacer_.pending) return;
    const ViewAngles angles = targetAngles_;
    const int panX = targetPanX_;
    const int panY = targetPanY_;
    if (pendingDrag_ == Drag::Turn) {
        gView.panX = panX;
        gView.panY = panY;
        form_->ApplyViewAngles(angles.longitude, angles.latitude, angles.roll);
    } else {
        form_->PanClick(panX - gView.panX, panY - gView.panY);
    }
    ++dragRedraws_;
    MarkDrawn(&pacer_, clock_.elapsed());
    // Motions handled inside the redraw (a message box's own event loop) are drawn in the next frame.
    if (!SameAngles(angles, targetAngles_) || panX != targetPanX_ || panY != targetPanY_) {
        const int64_t delay = PaceMotion(&pacer_, clock_.elapsed());
        if (delay != kNoNewRedraw) frameTimer_.start(static_cast<int>(delay));
    }
}

bool ViewGestures::Wheel(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0) return true;
    FlushPending();
    const bool fine = event->modifiers() & Qt::ControlModifier;
    const QPoint at = event->position().toPoint();
    const PanAndScale zoomed =
        ZoomAbout(gView.scale, gView.panX, gView.panY, at.x(), at.y(), WheelZoomFactor(delta, fine));
    gView.scale = zoomed.scale;
    gView.panX = zoomed.panX;
    gView.panY = zoomed.panY;
    changementvue();
    return true;
}

bool ViewGestures::Key(QKeyEvent* event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    FlushPending();
    switch (event->key()) {
        case Qt::Key_Left:
            form_->PanClick(-kPanStep, 0);
            return true;
        case Qt::Key_Right:
            form_->PanClick(kPanStep, 0);
            return true;
        case Qt::Key_Up:
            form_->PanClick(0, -kPanStep);
            return true;
        case Qt::Key_Down:
            form_->PanClick(0, kPanStep);
            return true;
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            form_->ZoomClick(true);
            return true;
        case Qt::Key_Minus:
            form_->ZoomClick(false);
            return true;
        case Qt::Key_Home:
            form_->Button8Click();
            return true;
        default:
            break;
    }
    const int view = event->key() - Qt::Key_1;
    if (view < 0 || view > static_cast<int>(StandardView::Derriere)) return false;
    form_->StandardViewClick(view);
    return true;
}

void ViewGestures::ShowIdleCursor() { form_->Image1->setCursor(Qt::OpenHandCursor); }
