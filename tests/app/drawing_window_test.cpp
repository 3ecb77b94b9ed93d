// The drawing window's controls: angle bars and standard views, display modes, axes, cavalier settings,
// pan and zoom, "Loupe", the layouts and the cut buttons, the history buttons and the animation slider.
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QToolButton>

#include "app/file_commands.h"
#include "app_test_support.h"
#include "host/shell_state.h"
#include "model/scene.h"
#include "render/view.h"
#include "script/runner.h"

namespace {
struct Bars {
    int p1, p2, p3;
    bool operator==(const Bars&) const = default;
};

Bars BarsOf(const TForm2& form) { return {form.ScrollBar1->value(), form.ScrollBar2->value(), form.ScrollBar3->value()}; }

QString BarsText(const Bars& bars) { return QString("%1,%2,%3").arg(bars.p1).arg(bars.p2).arg(bars.p3); }

const QStringList kTwoGroups = {"Cyl(5,10);Fusion;", "Par(4,4,4);Tx(20);Coupe;"};
}  // namespace

class DrawingWindowTest : public QObject {
    Q_OBJECT
private slots:
    void StandardViewsMoveTheAngleBars()
    {
        AppHarness app;
        TForm2& form = app.Drawing();
        const struct {
            QPushButton* button;
            Bars bars;
            float latitudeDegrees;
        } cases[] = {
            {form.Button6, {0, 54, 72}, 90},   // "Dessus"
            {form.Button5, {0, 18, 72}, 270},  // "Dessous"
            {form.Button2, {54, 72, 72}, 0},   // "Gauche"
            {form.Button3, {18, 72, 72}, 0},   // "Droite"
            {form.Button4, {36, 72, 72}, 0},   // "Derriere"
            {form.Button1, {0, 72, 72}, 0},    // "Face"
        };
        for (const auto& row : cases) {
            row.button->click();
            const Bars bars = BarsOf(form);
            QVERIFY2(bars == row.bars, qPrintable(row.button->text() + " -> " + BarsText(bars)));
            QCOMPARE(gView.latitude, ToRadians(row.latitudeDegrees));
        }
    }

    void MovingTheLatitudeBarGivesTheViewFromAbove()
    {
        AppHarness app;
        TForm2& form = app.Drawing();
        form.Button6->click();
        const ViewAngles fromAbove{gView.longitude, gView.latitude, gView.roll};
        form.Button1->click();
        form.ScrollBar2->setValue(54);
        QCOMPARE(gView.longitude, fromAbove.longitude);
        QCOMPARE(gView.latitude, fromAbove.latitude);
        QCOMPARE(gView.roll, fromAbove.roll);
        QVERIFY(BarsOf(form) == (Bars{0, 54, 72}));
    }

    void CavalierBarsAndTheirLabels()
    {
        AppHarness app;
        TForm2& form = app.Drawing();
        form.Button1->click();
        QCOMPARE(form.Label4->text(), QString("K= 0.5"));
        QCOMPARE(form.Label5->text(), QString("Alpha=45°"));
        form.ScrollBar5->setValue(33);
        form.ScrollBar4->setValue(120);
        QCOMPARE(form.Label4->text(), QString("K= 0.33"));
        QCOMPARE(form.Label5->text(), QString("Alpha=120°"));
        QCOMPARE(gView.cavalierK, 0.33f);
        QCOMPARE(gView.cavalierAlpha, ToRadians(120));

        form.CheckBox1->setChecked(false);
        QVERIFY(!gView.cavalier);
        QVERIFY(!form.ScrollBar4->isEnabled());
        QVERIFY(!form.ScrollBar5->isEnabled());
        form.CheckBox1->setChecked(true);
        QVERIFY(gView.cavalier);
        QVERIFY(form.ScrollBar4->isEnabled());
    }

    void DisplayModesAndTheAxesBox()
    {
        AppHarness app;
        TForm2& form = app.Drawing();
        const int modes[] = {2, 1, 4, 6, 5, 8, 7};
        for (int item = 0; item < 7; ++item) {
            form.RadioGroup1Items->button(item)->click();
            QCOMPARE(int(gView.displayMode), modes[item]);
            QVERIFY(gView.solidMode);
            QVERIFY(form.CheckBox2->isEnabled());
        }
        form.RadioGroup1Items->button(7)->click();  // "Filaire"
        QVERIFY(!gView.solidMode);
        QCOMPARE(int(gView.displayMode), 7);
        QVERIFY(!form.CheckBox2->isEnabled());
        form.RadioGroup1Items->button(1)->click();
        QVERIFY(form.CheckBox2->isEnabled());

        form.CheckBox2->setChecked(false);
        QVERIFY(!gView.showAxes);
        form.CheckBox2->setChecked(true);
        QVERIFY(gView.showAxes);
    }

    void PanAndZoom()
    {
        AppHarness app;
        TForm2& form = app.Drawing();
        const int x = gView.panX;
        const int y = gView.panY;
        form.BitBtn8->click();
        QCOMPARE(gView.panX, x - 20);
        form.BitBtn7->click();
        form.BitBtn7->click();
        QCOMPARE(gView.panX, x + 20);
        form.BitBtn6->click();
        QCOMPARE(gView.panY, y - 20);
        form.BitBtn2->click();
        form.BitBtn2->click();
        QCOMPARE(gView.panY, y + 20);

        QCOMPARE(gView.scale, 3.0f);
        for (int i = 0; i < 3; ++i) form.BitBtn4->click();
        QCOMPARE(gView.scale, 5.184f);
        form.BitBtn5->click();
        QCOMPARE(gView.scale, 4.32f);
    }

    void LoupeAsksForTheScale()
    {
        AppHarness app;
        TForm2& form = app.Drawing();
        app.Answer("20");
        form.Button7->click();
        QCOMPARE(gView.scale, 3.0f);

        app.Answer("abc");
        app.Answer("0.5");
        form.Button7->click();
        QCOMPARE(gView.scale, 0.5f);
        const QStringList prompts = app.Messages(RecordedMessage::Prompt);
        QCOMPARE(prompts.size(), 3);
        QCOMPARE(prompts.front(), QString("Entrez la nouvelle echelle ? (entre 0.1 et 15) : "));

        app.Answer("", false);  // cancelled: the current scale stays
        form.Button7->click();
        QCOMPARE(gView.scale, 0.5f);

        app.Answer("1,5");  // as a French person types it
        form.Button7->click();
        QCOMPARE(gView.scale, 1.5f);
    }

    void PanelCaptionsReadWholeAndNoControlCoversAnother()
    {
        AppHarness app;
        TForm2& form = app.Drawing();
        for (const char* name : {"Panel1", "Panel2", "Panel3", "RadioGroup1"}) {
            const auto* parent = form.findChild<QWidget*>(name);
            QVERIFY2(parent != nullptr, name);
            QList<const QWidget*> controls;
            for (const QObject* child : parent->children())
                if (child->isWidgetType() && !static_cast<const QWidget*>(child)->isHidden())
                    controls << static_cast<const QWidget*>(child);
            for (const QWidget* control : controls) {
                const QString what = control->objectName();
                QVERIFY2(parent->rect().contains(control->geometry()), qPrintable(what + " leaves " + name));
                for (const QWidget* other : controls)
                    QVERIFY2(other == control || !control->geometry().intersects(other->geometry()),
                             qPrintable(what + " covers " + other->objectName()));
                // The room a caption needs: the text, and for boxes and round buttons their mark beside it.
                QSize needed;
                const bool box = qobject_cast<const QCheckBox*>(control) != nullptr;
                if (box || qobject_cast<const QRadioButton*>(control) != nullptr) {
                    // As wide as the style asks; as high as the mark and one line (the style adds room for a
                    // focus frame that a panel this tight does not give).
                    const QStyle::PixelMetric mark = box ? QStyle::PM_IndicatorHeight : QStyle::PM_ExclusiveIndicatorHeight;
                    needed = QSize(control->sizeHint().width(),
                                   std::max(control->style()->pixelMetric(mark, nullptr, control), control->fontMetrics().height()));
                }
                else if (const auto* button = qobject_cast<const QAbstractButton*>(control))
                    needed = QSize(button->fontMetrics().horizontalAdvance(button->text()) + 4,
                                   button->fontMetrics().tightBoundingRect(button->text()).height() + 4);
                else if (const auto* label = qobject_cast<const QLabel*>(control))
                    needed = label->sizeHint();
                QVERIFY2(needed.width() <= control->width() && needed.height() <= control->height(),
                         qPrintable(QString("%1 needs %2x%3, has %4x%5").arg(what).arg(needed.width()).arg(needed.height())
                                        .arg(control->width()).arg(control->height())));
            }
        }
        // The group's title stands above its items.
        const QRect firstItem = form.RadioGroup1Items->button(0)->geometry();
        QVERIFY(firstItem.top() >= form.RadioGroup1->fontMetrics().height());
    }

    void PromptsBelongToTheWindowThatAsked()
    {
        AppHarness app;
        TForm2& form = app.Drawing();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        app.Answer("2");
        form.Button7->click();
        app.SetLines({"Cyl(5,10);"});  // no combination: an error box
        form.SpeedButton5->click();
        QCOMPARE(app.scripted.owners, (std::vector<const QWidget*>{&form, &form}));
    }

    void ThreeViewsPutTheViewBack()
    {
        AppHarness app;
        TForm2& form = app.Drawing();
        app.SetLines(kTwoGroups);
        form.BitBtn4->click();
        form.BitBtn7->click();
        const SavedView before = SaveView();
        form.SpeedButton2->click();  // "3 vues"
        form.SpeedButton5->click();  // "Dessin 1 vue"
        QCOMPARE(gView.scale, before.scale);
        QCOMPARE(gView.panX, before.panX);
        QCOMPARE(gView.panY, before.panY);
        QCOMPARE(gView.cavalier, before.cavalier);
        QVERIFY(gView.singleView);
    }

    void CutButtonsFollowThePieces()
    {
        AppHarness app;
        TForm2& form = app.Drawing();
        QVERIFY(form.SpeedButton1->isEnabled());
        app.SetLines({"Piece(1,2);Cyl(5,10);Fusion;"});
        form.SpeedButton5->click();
        form.SpeedButton5->click();  // the state of the run before the redraw
        QVERIFY(!form.SpeedButton1->isEnabled());
        QVERIFY(!form.SpeedButton3->isEnabled());
        app.SetLines(kTwoGroups);
        form.SpeedButton5->click();
        form.SpeedButton5->click();
        QVERIFY(form.SpeedButton1->isEnabled());
        QVERIFY(form.SpeedButton3->isEnabled());
    }

    void FittingOnlyWhileTheScriptIsGood()
    {
        AppHarness app;
        TForm2& form = app.Drawing();
        app.SetLines(kTwoGroups);
        form.SpeedButton5->click();
        gRun.scriptOk = false;  // as after a key in the editor
        form.Button8->click();
        QCOMPARE(gView.scale, 3.0f);
        form.SpeedButton5->click();
        form.Button8->click();
        QVERIFY(gView.scale > 10);
    }

    void HistoryStepsShowGroupAndPiece()
    {
        AppHarness app;
        TForm2& form = app.Drawing();
        app.SetLines(kTwoGroups);
        form.SpeedButton5->click();
        form.SpeedButton9->click();  // "Historique"
        QCOMPARE(form.SpeedButton9->text(), QString("forme: 1\npièce: 1"));
        QCOMPARE(form.SpeedButton9->palette().color(QPalette::ButtonText), QColor(0, 0, 255));
        QVERIFY(app.Editor().LineText(0).endsWith("<<<<"));

        form.SpeedButton8->click();
        QCOMPARE(form.SpeedButton9->text(), QString("forme: 2\npièce: 1"));
        QCOMPARE(form.SpeedButton9->palette().color(QPalette::ButtonText), QColor(255, 0, 0));
        QVERIFY(!app.Editor().LineText(0).contains('<'));
        QVERIFY(app.Editor().LineText(1).endsWith("<<<<"));

        form.SpeedButton8->click();
        QCOMPARE(gShell.historyGroup, 1);
        form.SpeedButton7->click();
        QCOMPARE(gShell.historyGroup, 2);

        gShell.scriptModified = false;
        Nouveau1Click(app.Main());
        QCOMPARE(form.SpeedButton9->text(), QString("Historique"));
        QCOMPARE(form.SpeedButton9->palette().color(QPalette::ButtonText), QColor(Qt::black));
        QCOMPARE(gShell.historyGroup, 0);
    }

    void AnimationSliderRunsTheScript()
    {
        AppHarness app;
        TForm2& form = app.Drawing();
        QVERIFY(form.ScrollBar6->isHidden());
        app.SetLines({"Anim(0,360,36);Cyl(5,10);Rz(U);Fusion;"});
        form.SpeedButton5->click();
        QVERIFY(!form.ScrollBar6->isHidden());
        QCOMPARE(form.ScrollBar6->maximum(), 36);
        QVERIFY(form.ScrollBar6->isEnabled());
        QVERIFY(form.SpeedButton4->isEnabled());

        form.ScrollBar6->setValue(9);
        QVERIFY(app.Main().windowTitle().endsWith("U=90"));

        // Moved after the text was edited, the slider draws the script as it now stands.
        app.SetLines({"Anim(0,360,36);Cyl(5,10);Rz(U);Fusion;Par(1,1,1);Fusion;"});
        gRun.scriptOk = false;  // as after a key in the editor
        form.ScrollBar6->setValue(18);
        QVERIFY(gRun.scriptOk);
        QVERIFY2(app.Main().windowTitle().endsWith("2 Formes, 40 facettes, U=180"),
                 qPrintable(app.Main().windowTitle()));

        form.SpeedButton5->click();
        form.SpeedButton4->click();  // "Planche animation"
        QVERIFY(!form.SpeedButton4->isEnabled());
        QVERIFY(!form.ScrollBar6->isEnabled());
        form.SpeedButton5->click();
        QVERIFY(form.SpeedButton4->isEnabled());
    }
};

QTEST_MAIN(DrawingWindowTest)
#include "drawing_window_test.moc"
