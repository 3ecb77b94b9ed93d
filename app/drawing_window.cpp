// The drawing window: its controls at their design places, its creation sequence, and one handler per
// control, each changing the view and recomposing the drawing through the core.
#include "app/drawing_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>

#include "app/design_scale.h"
#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/picture_widget.h"
#include "app/qt_host.h"
#include "app/view_gestures.h"
#include "app/window_placement.h"
#include "host/ask_number.h"
#include "render/animation_sheet.h"
#include "render/frame.h"
#include "render/history.h"
#include "render/shading.h"
#include "render/surface.h"
#include "render/view.h"
#include "render/wireframe.h"
#include "script/runner.h"

namespace {
// The panel's design width. Each sub-panel and full-width button spans it.
constexpr int kPanelWidth = 148;

// Edges are scaled rather than lengths, so that controls that meet in the design meet on the screen and
// never cover each other by a rounding.
void Place(QWidget* widget, int left, int top, int width, int height)
{
    const int x = Scaled(left);
    const int y = Scaled(top);
    // At 96 pixels per inch, "3 vues" at left 0 and width 69 ends at Scaled(69) = 55, and
    // "coupées" at left 69 starts at Scaled(69) = 55, so the two meet exactly.
    widget->setGeometry(x, y, Scaled(left + width) - x, Scaled(top + height) - y);
}

void SetPixelFont(QWidget* widget, int designPixels)
{
    QFont font = widget->font();
    // A pixel size rather than a point size, so the text keeps the design's proportion to its
    // control whatever the screen's point-to-pixel ratio.
    font.setPixelSize(Scaled(designPixels));
    widget->setFont(font);
}

QWidget* SubPanel(QWidget* parent, int top, int height)
{
    auto* panel = new QWidget(parent);
    // Without automatic filling, the palette's Window colour would not be painted, and the panel
    // would show its parent's background.
    panel->setAutoFillBackground(true);
    QPalette colours = panel->palette();
    colours.setColor(QPalette::Window, QColor(192, 192, 192));  // silver
    panel->setPalette(colours);
    Place(panel, 0, top, kPanelWidth, height);
    return panel;
}

QToolButton* Button(QWidget* parent, const QString& caption, int left, int top, int width, int height)
{
    auto* button = new QToolButton(parent);
    button->setText(caption);
    button->setAutoRaise(false);
    Place(button, left, top, width, height);
    return button;
}

QToolButton* ArrowButton(QWidget* parent, Qt::ArrowType arrow, int left, int top, int width, int height)
{
    QToolButton* button = Button(parent, QString(), left, top, width, height);
    button->setArrowType(arrow);
    return button;
}

QPushButton* PushButton(QWidget* parent, const QString& caption, int left, int top, int width, int height)
{
    auto* button = new QPushButton(caption, parent);
    Place(button, left, top, width, height);
    return button;
}

// The range is 0..maximum, the arrow step 1 and the page step largeStep. For the angle bars, a
// maximum of 72 at five degrees per step covers 0..360 degrees.
QScrollBar* Bar(QWidget* parent, Qt::Orientation orientation, int maximum, int position, int largeStep)
{
    auto* bar = new QScrollBar(orientation, parent);
    bar->setRange(0, maximum);
    bar->setValue(position);
    bar->setSingleStep(1);
    bar->setPageStep(largeStep);
    return bar;
}

QLabel* Caption(QWidget* parent, const QString& text, int left, int top)
{
    auto* label = new QLabel(text, parent);
    // Placed at its scaled top-left corner and sized to its text. When the text changes,
    // adjustSize must be called again, as ViewBarsChanged does.
    label->move(Scaled(left), Scaled(top));
    label->adjustSize();
    return label;
}

// Adds or removes at most one turn. -π/2 becomes 3π/2, but an angle more than one turn outside [0,
// 2π) stays outside it.
Extended WrappedOnce(Extended angle)
{
    const Extended turn = 2 * kPiExtended;
    if (angle < 0) return angle + turn;
    if (angle >= turn) return angle - turn;
    return angle;
}

// Five degrees per bar step, with halves rounded to even: 92.5° gives 18.5 and becomes 18, 97.5°
// gives 19.5 and becomes 20, and 360° gives 72, the bar's maximum.
int BarPosition(Extended degrees) { return static_cast<int>(RoundHalfEven(degrees / 5)); }

Extended Degrees(Extended radians) { return radians * 180 / kPiExtended; }
}  // namespace

// Without a parent and with Qt::Tool, this is a top-level tool window.
TForm2::TForm2(TForm1* mainWindow, const QStringList& arguments) : QWidget(nullptr, Qt::Tool), mainWindow_(mainWindow)
{
    setWindowTitle("Sivek");
    // Closing this window never ends the program. The main window's Closed handler does that and
    // then closes this window.
    setAttribute(Qt::WA_QuitOnClose, false);
    // "MS Sans Serif" resolves through the substitutions SivekWindows installs. The style hint
    // picks a sans-serif face if none of them is found.
    QFont font("MS Sans Serif");
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(Scaled(13));
    setFont(font);
    BuildPanel();
    setMinimumSize(Scaled(50), Scaled(50));
    // The design's limits, scaled to the screen, but never so small that the whole bitmap cannot show
    // beside the panel where the screen has room for it.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen, the room is unbounded, so the minimum keeps the panel width plus the
    // bitmap width.
    const QSize room = screen != nullptr ? screen->availableGeometry().size() : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setMaximumSize(std::max(Scaled(1840), std::min(PanelWidth() + kSurfaceWidth, room.width())),
                   std::max(Scaled(870), std::min(kSurfaceHeight + 20, room.height())));

    ScrollBox1 = new QScrollArea(this);
    // No frame: a bitmap as wide as the room beside the panel shows whole, without scroll bars.
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    Image1 = new PictureWidget();
    ScrollBox1->setObjectName("ScrollBox1");
    Image1->setObjectName("Image1");
    ScrollBox1->setWidget(Image1);
    // The picture keeps its own size and the scroll box scrolls over it instead of stretching it.
    ScrollBox1->setWidgetResizable(false);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel_);
    // Stretch factor 1: all extra width goes to the scroll box, while the panel keeps its fixed
    // width.
    layout->addWidget(ScrollBox1, 1);

    // The creation sequence.
    angleSyncGuard_ = false;
    gView.imageWidth = kSurfaceWidth;
    gView.imageHeight = kSurfaceHeight;
    // The view's image size is set first, before the image is cleared.
    ClearImage();
    // Registered with the main window and the host before the controls are connected and the
    // command-line file is loaded.
    mainWindow_->SetDrawingWindow(this);
    mainWindow_->Host().AttachDrawingWindow(this);
    ConnectControls();
    LoadCommandLineFile(*mainWindow_, arguments);
    mainWindow_->PlaceWindows();
    // Emits valueChanged, and so runs ScrollBar6Change, only if the value is not already 0.
    ScrollBar6->setValue(0);
    // The box was created unchecked, so checking it emits toggled and runs CheckBox1Click, which
    // enables the cavalier bars and redraws.
    CheckBox1->setChecked(true);
    // Runs RadioGroup1Click only if this item is not the one already checked in BuildPanel.
    RadioGroup1Items->button(kRenduContItem)->setChecked(true);
    SetPenWidth(1);
}

int TForm2::PanelWidth() const { return panel_->width(); }

void TForm2::BuildPanel()
{
    panel_ = new QWidget(this);
    panel_->setObjectName("Panel");
    panel_->setFixedWidth(Scaled(kPanelWidth));
    // 618 design pixels is the three stacked sub-panels: 458 + 80 + 80.
    panel_->setMinimumHeight(Scaled(618));

    // The sub-panels stack at design tops 0, 458 and 538.
    QWidget* views = SubPanel(panel_, 0, 458);
    SpeedButton5 = Button(views, "Dessin 1 vue", 0, 0, 148, 37);
    SetPixelFont(SpeedButton5, 23);
    SpeedButton5->setToolTip("Dessin");
    SpeedButton1 = Button(views, "1 vue coupée", 0, 37, 148, 20);
    SpeedButton2 = Button(views, "3 vues", 0, 57, 69, 22);
    SetPixelFont(SpeedButton2, 15);
    SpeedButton3 = Button(views, "coupées", 69, 57, 79, 22);
    SpeedButton7 = ArrowButton(views, Qt::LeftArrow, 0, 79, 30, 39);
    SpeedButton9 = Button(views, "Historique", 30, 79, 88, 39);
    SpeedButton8 = ArrowButton(views, Qt::RightArrow, 118, 79, 30, 39);
    ScrollBar1 = Bar(views, Qt::Horizontal, 72, 0, 3);
    Place(ScrollBar1, 0, 118, 148, 16);
    QLabel* latitude = Caption(views, "Latitude", 55, 134);
    ScrollBar2 = Bar(views, Qt::Vertical, 72, 0, 3);
    Place(ScrollBar2, 0, 144, 18, 172);
    QLabel* longitude = Caption(views, "Longitude", 20, 149);
    ScrollBar3 = Bar(views, Qt::Vertical, 72, 0, 3);
    Place(ScrollBar3, 128, 144, 20, 172);
    QLabel* roll = Caption(views, "Roulis", 85, 149);

    RadioGroup1 = new QGroupBox("Visualisation", views);
    Place(RadioGroup1, 19, 164, 109, 158);
    RadioGroup1Items = new QButtonGroup(RadioGroup1);
    // The items share the room under the group's title, which is one line of its font.
    const int itemsTop = RadioGroup1->fontMetrics().height() + 1;
    const int itemHeight = (RadioGroup1->height() - itemsTop - 1) / kDisplayModeCount;
    for (int i = 0; i < kDisplayModeCount; ++i) {
        const std::string_view caption = kDisplayModes[i].caption;
        auto* item = new QRadioButton(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())),
                                      RadioGroup1);
        item->setGeometry(Scaled(3), itemsTop + i * itemHeight, RadioGroup1->width() - Scaled(3) - 1, itemHeight);
        // The button id is the item index, which idToggled passes to RadioGroup1Click.
        RadioGroup1Items->addButton(item, i);
    }
    // The signals are not connected yet, so checking this item and CheckBox2 runs no handler.
    RadioGroup1Items->button(0)->setChecked(true);

    Button5 = PushButton(views, "Dessous", 39, 324, 57, 21);
    Button3 = PushButton(views, "Droite", 0, 344, 39, 21);
    Button1 = PushButton(views, "Face", 39, 345, 57, 18);
    Button2 = PushButton(views, "Gauche", 96, 344, 52, 21);
    Button6 = PushButton(views, "Dessus", 39, 363, 57, 21);
    Button4 = PushButton(views, "Derriere", 96, 365, 52, 19);
    CheckBox2 = new QCheckBox("Repère", views);
    Place(CheckBox2, 0, 386, 80, 23);
    CheckBox2->setChecked(true);
    SpeedButton4 = Button(views, "Planche animation", 0, 410, 148, 25);
    // The animation slider starts with a range of 0..0 and hidden.
    ScrollBar6 = Bar(views, Qt::Horizontal, 0, 0, 1);
    Place(ScrollBar6, 0, 435, 148, 17);
    ScrollBar6->hide();

    QWidget* moves = SubPanel(panel_, 458, 80);
    BitBtn8 = ArrowButton(moves, Qt::LeftArrow, 0, 0, 30, 60);
    BitBtn6 = ArrowButton(moves, Qt::UpArrow, 30, 0, 30, 30);
    BitBtn2 = ArrowButton(moves, Qt::DownArrow, 30, 30, 30, 30);
    BitBtn7 = ArrowButton(moves, Qt::RightArrow, 60, 0, 30, 60);
    Button7 = PushButton(moves, "Loupe", 90, 0, 58, 30);
    BitBtn5 = Button(moves, "-", 90, 30, 29, 30);
    SetPixelFont(BitBtn5, 28);
    BitBtn4 = Button(moves, "+", 119, 30, 29, 30);
    SetPixelFont(BitBtn4, 28);
    Button8 = PushButton(moves, "Ajuster image", 0, 60, 86, 20);
    BitBtn3 = PushButton(moves, "écran", 86, 60, 62, 20);

    QWidget* oblique = SubPanel(panel_, 538, 80);
    Label4 = Caption(oblique, "K", 1, 5);
    CheckBox1 = new QCheckBox("Cavalière", oblique);
    Place(CheckBox1, 59, 3, 89, 23);
    // K = 50 / 100 = 0.5 and alpha = 45°. Both values are set before the bars are connected, so
    // the labels keep "K" and "Alpha" until ViewBarsChanged first runs.
    ScrollBar5 = Bar(oblique, Qt::Horizontal, 100, 50, 10);
    Place(ScrollBar5, 0, 26, 148, 15);
    ScrollBar4 = Bar(oblique, Qt::Horizontal, 360, 45, 10);
    Place(ScrollBar4, 0, 46, 148, 14);
    Label5 = Caption(oblique, "Alpha", 1, 64);

    // Each control is known by its form name, the captions without one by their text.
    const std::pair<QWidget*, const char*> names[] = {
        {views, "Panel1"},          {moves, "Panel2"},          {oblique, "Panel3"},
        {SpeedButton5, "SpeedButton5"}, {SpeedButton1, "SpeedButton1"}, {SpeedButton2, "SpeedButton2"},
        {SpeedButton3, "SpeedButton3"}, {SpeedButton7, "SpeedButton7"}, {SpeedButton9, "SpeedButton9"},
        {SpeedButton8, "SpeedButton8"}, {ScrollBar1, "ScrollBar1"},     {latitude, "LabelLatitude"},
        {ScrollBar2, "ScrollBar2"},     {longitude, "LabelLongitude"},  {ScrollBar3, "ScrollBar3"},
        {roll, "LabelRoulis"},          {RadioGroup1, "RadioGroup1"},   {Button5, "Button5"},
        {Button3, "Button3"},           {Button1, "Button1"},           {Button2, "Button2"},
        {Button6, "Button6"},           {Button4, "Button4"},           {CheckBox2, "CheckBox2"},
        {SpeedButton4, "SpeedButton4"}, {ScrollBar6, "ScrollBar6"},     {BitBtn8, "BitBtn8"},
        {BitBtn6, "BitBtn6"},           {BitBtn2, "BitBtn2"},           {BitBtn7, "BitBtn7"},
        {Button7, "Button7"},           {BitBtn5, "BitBtn5"},           {BitBtn4, "BitBtn4"},
        {Button8, "Button8"},           {BitBtn3, "BitBtn3"},           {Label4, "Label4"},
        {CheckBox1, "CheckBox1"},       {ScrollBar5, "ScrollBar5"},     {ScrollBar4, "ScrollBar4"},
        {Label5, "Label5"},
    };
    for (const auto& [control, name] : names) control->setObjectName(name);
    for (int i = 0; i < kDisplayModeCount; ++i) RadioGroup1Items->button(i)->setObjectName(QString("RadioGroup1.%1").arg(i));
}

void TForm2::ConnectControls()
{
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { DrawSingleView(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { DrawCutView(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { DrawThreeViews(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { DrawCutThreeViews(); });
    // Each history step is followed by a repaint of the picture.
    connect(SpeedButton7, &QToolButton::clicked, this, [this] {
        HistoryBack();
        RepaintPicture();
    });
    connect(SpeedButton9, &QToolButton::clicked, this, [this] {
        HistoryStart();
        RepaintPicture();
    });
    connect(SpeedButton8, &QToolButton::clicked, this, [this] {
        HistoryForward();
        RepaintPicture();
    });
    // The handler reads all five bars, so a change on any one of them reapplies both the angles
    // and the cavalier settings.
    for (QScrollBar* bar : {ScrollBar1, ScrollBar2, ScrollBar3, ScrollBar4, ScrollBar5})
        connect(bar, &QScrollBar::valueChanged, this, &TForm2::ViewBarsChanged);
    // idToggled fires both for the item that is unchecked and for the one that is checked.
    // Filtering on checked runs the handler once per change.
    connect(RadioGroup1Items, &QButtonGroup::idToggled, this, [this](int item, bool checked) {
        if (checked) RadioGroup1Click(item);
    });
    const std::pair<QPushButton*, StandardView> views[] = {
        {Button1, StandardView::Face},    {Button6, StandardView::Dessus}, {Button5, StandardView::Dessous},
        {Button3, StandardView::Droite},  {Button2, StandardView::Gauche}, {Button4, StandardView::Derriere},
    };
    for (const auto& [button, view] : views)
        connect(button, &QPushButton::clicked, this, [this, view] { StandardViewClick(static_cast<int>(view)); });
    connect(CheckBox2, &QCheckBox::toggled, this, &TForm2::CheckBox2Click);
    connect(CheckBox1, &QCheckBox::toggled, this, &TForm2::CheckBox1Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TForm2::SpeedButton4Click);
    connect(ScrollBar6, &QScrollBar::valueChanged, this, &TForm2::ScrollBar6Change);
    connect(BitBtn8, &QToolButton::clicked, this, [this] { PanClick(-kPanStep, 0); });
    connect(BitBtn7, &QToolButton::clicked, this, [this] { PanClick(kPanStep, 0); });
    connect(BitBtn6, &QToolButton::clicked, this, [this] { PanClick(0, -kPanStep); });
    connect(BitBtn2, &QToolButton::clicked, this, [this] { PanClick(0, kPanStep); });
    connect(Button7, &QPushButton::clicked, this, &TForm2::Button7Click);
    connect(BitBtn5, &QToolButton::clicked, this, [this] { ZoomClick(false); });
    connect(BitBtn4, &QToolButton::clicked, this, [this] { ZoomClick(true); });
    connect(Button8, &QPushButton::clicked, this, &TForm2::Button8Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TForm2::BitBtn3Click);
    new ViewGestures(this);
}

void TForm2::RepaintPicture()
{
    // A hidden widget is not repainted at once, so the update is queued for when it shows.
    if (Image1->isVisible())
        Image1->repaint();
    else
        Image1->update();
}

// The qualified name calls the free function of the same name, not this method.
void TForm2::ResetHistoryButton() { ::ResetHistoryButton(); }

void TForm2::ApplyViewAngles(float longitude, float latitude, float roll)
{
    // Each setValue below emits valueChanged into ViewBarsChanged, which returns early while the
    // flag is set, so this method does not run again for its own bars.
    const FlagGuard guard(&angleSyncGuard_, true);
    SetAngles(longitude, latitude, roll);
    ScrollBar1->setValue(BarPosition(Degrees(WrappedOnce(longitude))));
    // The latitude and roll bars run inverted. A latitude of π/6 is 30°, so the bar goes to (360 −
    // 30) / 5 = 66.
    ScrollBar2->setValue(BarPosition(360 - Degrees(WrappedOnce(latitude))));
    ScrollBar3->setValue(BarPosition(360 - Degrees(WrappedOnce(roll))));
    // Redraws once, after all three bars have moved.
    changementvue();
}

void TForm2::ViewBarsChanged()
{
    // The cavalier values and labels are refreshed even under the guard; only the angle update is
    // skipped.
    gView.cavalierAlpha = static_cast<float>(ScrollBar4->value() * kPiExtended / 180);
    gView.cavalierK = static_cast<float>(ScrollBar5->value() / 100.0L);
    char number[kNumberTextCapacity];
    const std::string_view k = NumberText(gView.cavalierK, number);
    Label4->setText("K= " + QString::fromUtf8(k.data(), static_cast<qsizetype>(k.size())));
    Label4->adjustSize();
    Label5->setText(QString("Alpha=%1°").arg(ScrollBar4->value()));
    Label5->adjustSize();
    if (angleSyncGuard_) return;
    // The inverse of the bar mapping: latitude bar 66 gives 360 − 330 = 30°.
    ApplyViewAngles(ToRadians(static_cast<float>(5 * ScrollBar1->value())),
                    ToRadians(static_cast<float>(360 - 5 * ScrollBar2->value())),
                    ToRadians(static_cast<float>(360 - 5 * ScrollBar3->value())));
}

void TForm2::StandardViewClick(int view)
{
    const ViewAngles angles = StandardViewAngles(static_cast<StandardView>(view));
    ApplyViewAngles(angles.longitude, angles.latitude, angles.roll);
}

void TForm2::RadioGroup1Click(int item)
{
    SelectDisplayItem(item);
    changementvue();
    // The axes checkbox is usable only in the solid mode that SelectDisplayItem has just set.
    CheckBox2->setEnabled(gView.solidMode);
}

void TForm2::CheckBox2Click()
{
    gView.showAxes = CheckBox2->isChecked();
    changementvue();
}

void TForm2::CheckBox1Click()
{
    gView.cavalier = CheckBox1->isChecked();
    // The cavalier bars are usable only while cavalier projection is on.
    ScrollBar4->setEnabled(gView.cavalier);
    ScrollBar5->setEnabled(gView.cavalier);
    changementvue();
}

void TForm2::PanClick(int dx, int dy)
{
    gView.panX += dx;
    gView.panY += dy;
    changementvue();
}

void TForm2::Button7Click()
{
    const NumberAnswer answer = AskNumber("Entrez la nouvelle echelle ? (entre 0.1 et 15)", 0.1f, 15, gView.scale);
    // The scale changes only when the answer is below kNoValueThreshold. The drawing is recomposed
    // either way.
    if (answer.value < kNoValueThreshold) gView.scale = answer.value;
    changementvue();
}

void TForm2::ZoomClick(bool in)
{
    const Extended scale = gView.scale;
    // Computed in extended precision before narrowing: 1.0 zooms in to 1.2, and zooming out from
    // there gives back 1.0.
    gView.scale = static_cast<float>(in ? scale * 1.2L : scale / 1.2L);
    changementvue();
}

void TForm2::Button8Click()
{
    // Without a valid script there is nothing to fit.
    if (!gRun.scriptOk) return;
    if (mainWindow_->SideBySide()) {
        FitToVisiblePicture();
        return;
    }
    // Otherwise the part is fitted to the whole bitmap.
    FitToWindow(gView.imageWidth, gView.imageHeight);
}

void TForm2::FitToVisiblePicture()
{
    // The part fills what the window shows of the picture: its top left corner, where the scroll box goes back.
    ScrollBox1->horizontalScrollBar()->setValue(0);
    ScrollBox1->verticalScrollBar()->setValue(0);
    const QSize shown = VisiblePictureArea(*this);
    // The fit shifts the part 15 pixels right of the width it is given: 30 fewer leave equal margins.
    FitToWindow(std::max(shown.width() - 30, 1), shown.height());
}

void TForm2::BitBtn3Click()
{
    if (!gRun.scriptOk) return;
    const QRect outer = frameGeometry();
    // Each dimension is capped at the bitmap's size.
    FitToWindow(std::min(outer.width() - 170, static_cast<int>(gView.imageWidth)),
                std::min(outer.height() - 40, static_cast<int>(gView.imageHeight)));
}

void TForm2::SpeedButton4Click()
{
    if (!gRun.scriptOk) return;
    DrawAnimationSheet();
    RepaintPicture();
}

void TForm2::ScrollBar6Change()
{
    // The text changed since the last drawing: the script is drawn as it now stands.
    if (!gRun.scriptOk) {
        changementvue();
        return;
    }
    // In wire mode, Relecture runs before WireFrame. Either way, the picture is repainted
    // afterwards.
    if (gView.solidMode) {
        SolidFrame();
    } else {
        Relecture();
        WireFrame();
    }
    RepaintPicture();
}

void TForm2::closeEvent(QCloseEvent* event)
{
    // A close requested by the user is refused until AllowClose has been called by the main
    // window's Closed handler.
    if (closeAllowed_)
        event->accept();
    else
        event->ignore();
}

void TForm2::resizeEvent(QResizeEvent* event)
{
    // The base class handles the resize first; then the drawing is recomposed for the new size.
    QWidget::resizeEvent(event);
    changementvue();
}
