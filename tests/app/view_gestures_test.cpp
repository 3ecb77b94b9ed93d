// The mouse and keys over the drawing window's picture, sent as real events: a left drag turns the part and
// moves the angle bars, the wheel zooms about the cursor, a middle or right drag moves the picture, a
// double click fits it, and the keys do what their buttons do.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <cmath>

#include "app/picture_widget.h"
#include "app/view_gestures.h"
#include "app_test_support.h"
#include "render/view.h"
#include "script/runner.h"

namespace {
const QStringList kCube = {"Par(20,20,20);Fusion;"};

struct Bars {
    int p1, p2, p3;
    bool operator==(const Bars&) const = default;
};

Bars BarsOf(const TForm2& form) { return {form.ScrollBar1->value(), form.ScrollBar2->value(), form.ScrollBar3->value()}; }

float Degrees(float radians) { return static_cast<float>(Extended(radians) * 180 / kPiExtended); }

// The picture pixel of a model point with the current view, as the wire frame places it.
QPoint PixelOf(const Point3& point)
{
    SetView(gView.longitude, gView.latitude, gView.roll, gView.scale);
    const Point3 v = MatrixTimesPoint(gView.viewMatrix, point);
    return {static_cast<int>(gView.panX + RoundHalfEven(v.y)), static_cast<int>(gView.panY - RoundHalfEven(v.z))};
}

void SendWheel(QWidget* widget, QPoint at, int notches, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWheelEvent event(QPointF(at), QPointF(widget->mapToGlobal(at)), QPoint(), QPoint(0, notches * kWheelNotch),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

ViewGestures* GesturesOf(TForm2& form) { return form.findChild<ViewGestures*>(); }

// A drag from one point to another in steps of one pixel along each axis, without letting the event loop run
// between the motions, as when motions arrive faster than the picture is drawn; then the frame's redraw.
void Drag(TForm2& form, Qt::MouseButton button, QPoint from, QPoint to)
{
    QTest::mousePress(form.Image1, button, Qt::NoModifier, from);
    const int steps = std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y()));
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(form.Image1, from + (to - from) * i / steps);
    QTest::mouseRelease(form.Image1, button, Qt::NoModifier, to);
    QTRY_VERIFY(!GesturesOf(form)->RedrawWaiting());
}
}  // namespace

class ViewGesturesTest : public QObject {
    Q_OBJECT
private slots:
    void LeftDragTurnsThePartAndMovesTheAngleBars()
    {
        AppHarness app;
        TForm2& form = app.Drawing();
        app.SetLines(kCube);
        form.Button1->click();  // "Face"
        const int redrawsBefore = GesturesOf(form)->DragRedraws();
        // 40 pixels left and 30 down: the part turns 20 degrees to the left and tips 15 degrees forwards.
        Drag(form, Qt::LeftButton, {600, 400}, {560, 430});
        QCOMPARE(Degrees(gView.longitude), 20.0f);
        QCOMPARE(Degrees(gView.latitude), 15.0f);
        QCOMPARE(gView.roll, 0.0f);
        QVERIFY(BarsOf(form) == (Bars{4, 69, 72}));
        QVERIFY2(app.Main().windowTitle().contains("Vue(20,15,0)"), qPrintable(app.Main().windowTitle()));
        // 40 motions delivered at once draw once, with the last motion's view.
        QCOMPARE(GesturesOf(form)->DragRedraws() - redrawsBefore, 1);

        // Dragging back up by 210 pixels in total passes below the part: the latitude wraps.
        Drag(form, Qt::LeftButton, {560, 430}, {560, 220});
        QCOMPARE(Degrees(gView.latitude), 270.0f);
        QCOMPARE(BarsOf(form).p2, 18);  // as "Dessous"
    }

    // A part far from the model's origin turns about the centre of its box, which stays on its pixel, where a
    // turn about the origin would swing it off the picture; the angles are those of any drag.
    void LeftDragTurnsAnOffsetPartAboutTheCentreOfItsBox()
    {
        AppHarness app;
        TForm2& form = app.Drawing();
        app.SetLines({"Par(40,60,10);Tx(200);Fusion;"});
        form.Button1->click();
        const Point3 centre = {220, 30, 5};
        const QPoint before = PixelOf(centre);
        const int panX = gView.panX;
        Drag(form, Qt::LeftButton, {600, 400}, {520, 460});
        QCOMPARE(Degrees(gView.longitude), 40.0f);
        QCOMPARE(Degrees(gView.latitude), 30.0f);
        const QPoint after = PixelOf(centre);
        QVERIFY2(std::abs(after.x() - before.x()) <= 2 && std::abs(after.y() - before.y()) <= 2,
                 qPrintable(QString("(%1, %2) -> (%3, %4)").arg(before.x()).arg(before.y()).arg(after.x()).arg(after.y())));
        QVERIFY(std::abs(gView.panX - panX) > 100);  // about the origin, the centre would have moved that far
        // The angle bars turn about the origin as before: they leave the pan alone.
        const int panXAfterDrag = gView.panX, panYAfterDrag = gView.panY;
        form.ScrollBar1->setValue(form.ScrollBar1->value() + 2);
        QCOMPARE(Degrees(gView.longitude), 50.0f);
        QCOMPARE(gView.panX, panXAfterDrag);
        QCOMPARE(gView.panY, panYAfterDrag);
    }

    void DragRedrawsOncePerFrameWhileTheMouseMoves()
    {
        AppHarness app;
        TForm2& form = app.Drawing();
        app.SetLines(kCube);
        form.Button1->click();
        const int redrawsBefore = GesturesOf(form)->DragRedraws();
        QTest::mousePress(form.Image1, Qt::LeftButton, Qt::NoModifier, {600, 400});
        for (int x = 601; x <= 640; ++x) {
            QTest::mouseMove(form.Image1, {x, 400});
            QTest::qWait(2);
        }
        QTest::qWait(40);
        const int duringDrag = GesturesOf(form)->DragRedraws() - redrawsBefore;
        QVERIFY2(duringDrag >= 1 && duringDrag < 40, qPrintable(QString::number(duringDrag)));
        QCOMPARE(Degrees(gView.longitude), 340.0f);  // the last motion is drawn before the release
        QTest::mouseRelease(form.Image1, Qt::LeftButton, Qt::NoModifier, {640, 400});
        QCOMPARE(GesturesOf(form)->DragRedraws() - redrawsBefore, duringDrag);
    }

    void SmallJitterOfAClickDoesNotTurn()
    {
        AppHarness app;
        TForm2& form = app.Drawing();
        form.Button1->click();
        Drag(form, Qt::LeftButton, {600, 400}, {601, 401});
        QCOMPARE(gView.longitude, 0.0f);
        QCOMPARE(gView.latitude, 0.0f);
    }

    void MiddleAndRightDragsMoveThePicture()
    {
        AppHarness app;
        TForm2& form = app.Drawing();
        app.SetLines(kCube);
        form.Button1->click();
        const int panX = gView.panX, panY = gView.panY;
        Drag(form, Qt::MiddleButton, {300, 300}, {345, 280});
        QCOMPARE(gView.panX, panX + 45);
        QCOMPARE(gView.panY, panY - 20);
        Drag(form, Qt::RightButton, {300, 300}, {290, 330});
        QCOMPARE(gView.panX, panX + 35);
        QCOMPARE(gView.panY, panY + 10);
        QVERIFY(BarsOf(form) == (Bars{0, 72, 72}));
        QCOMPARE(gView.longitude, 0.0f);
    }

    void WheelZoomsAboutTheCursor()
    {
        AppHarness app;
        TForm2& form = app.Drawing();
        app.SetLines(kCube);
        form.Button1->click();
        const Point3 corner{20, 20, 20};
        const struct {
            int notches;
            Qt::KeyboardModifiers modifiers;
            Extended factor;
        } cases[] = {
            {1, Qt::NoModifier, kZoomFactor},
            {2, Qt::NoModifier, kZoomFactor * kZoomFactor},
            {-3, Qt::NoModifier, 1 / (kZoomFactor * kZoomFactor * kZoomFactor)},
            {1, Qt::ControlModifier, WheelZoomFactor(kWheelNotch, true)},
            {-1, Qt::ControlModifier, WheelZoomFactor(-kWheelNotch, true)},
        };
        for (const auto& row : cases) {
            const QPoint at = PixelOf(corner);
            const float scale = gView.scale;
            SendWheel(form.Image1, at, row.notches, row.modifiers);
            QCOMPARE(gView.scale, static_cast<float>(scale * row.factor));
            const QPoint after = PixelOf(corner);
            QVERIFY2(std::abs(after.x() - at.x()) <= 1 && std::abs(after.y() - at.y()) <= 1,
                     qPrintable(QString("%1,%2 -> %3,%4").arg(at.x()).arg(at.y()).arg(after.x()).arg(after.y())));
        }
        // One notch is one "+": from 3, 4.32 after two notches, as after two clicks.
        form.Button1->click();
        gView.scale = 3;
        SendWheel(form.Image1, {100, 100}, 2);
        QVERIFY2(app.Main().windowTitle().contains("Echelle=4.32"), qPrintable(app.Main().windowTitle()));
    }

    void DoubleClickFitsThePicture()
    {
        AppHarness app;
        TForm2& form = app.Drawing();
        app.SetLines(kCube);
        form.Button6->click();  // "Dessus"
        form.Button8->click();  // "Ajuster image"
        const float fitted = gView.scale;
        const int panX = gView.panX, panY = gView.panY;
        gView.scale = 1;
        gView.panX = 10;
        gView.panY = 20;
        form.Button6->click();
        QTest::mouseDClick(form.Image1, Qt::LeftButton, Qt::NoModifier, {400, 300});
        QCOMPARE(gView.scale, fitted);
        QCOMPARE(gView.panX, panX);
        QCOMPARE(gView.panY, panY);
        QCOMPARE(gView.latitude, ToRadians(90));
    }

    void KeysDoWhatTheirButtonsDo()
    {
        AppHarness app;
        TForm2& form = app.Drawing();
        app.SetLines(kCube);
        form.Button1->click();
        const int panX = gView.panX, panY = gView.panY;
        const float scale = gView.scale;
        QTest::keyClick(form.Image1, Qt::Key_Left);
        QTest::keyClick(form.Image1, Qt::Key_Down);
        QCOMPARE(gView.panX, panX - 20);
        QCOMPARE(gView.panY, panY + 20);
        QTest::keyClick(form.Image1, Qt::Key_Right);
        QTest::keyClick(form.Image1, Qt::Key_Up);
        QCOMPARE(gView.panX, panX);
        QCOMPARE(gView.panY, panY);
        QTest::keyClick(form.Image1, Qt::Key_Plus);
        QCOMPARE(gView.scale, static_cast<float>(scale * 1.2L));
        QTest::keyClick(form.Image1, Qt::Key_Minus);
        QCOMPARE(gView.scale, static_cast<float>(static_cast<float>(scale * 1.2L) / 1.2L));

        const struct {
            Qt::Key key;
            Bars bars;
        } views[] = {
            {Qt::Key_2, {0, 54, 72}},   // "Dessus"
            {Qt::Key_3, {0, 18, 72}},   // "Dessous"
            {Qt::Key_4, {18, 72, 72}},  // "Droite"
            {Qt::Key_5, {54, 72, 72}},  // "Gauche"
            {Qt::Key_6, {36, 72, 72}},  // "Derriere"
            {Qt::Key_1, {0, 72, 72}},   // "Face"
        };
        for (const auto& row : views) {
            QTest::keyClick(form.Image1, row.key);
            QVERIFY2(BarsOf(form) == row.bars, qPrintable(QKeySequence(row.key).toString()));
        }

        form.Button8->click();
        const float fitted = gView.scale;
        gView.scale = 1;
        QTest::keyClick(form.Image1, Qt::Key_Home);
        QCOMPARE(gView.scale, fitted);

        // A key the focused control leaves unused reaches the window.
        QTest::keyClick(form.Button7, Qt::Key_3);
        QVERIFY(BarsOf(form) == (Bars{0, 18, 72}));
    }
};

QTEST_MAIN(ViewGesturesTest)
#include "view_gestures_test.moc"
