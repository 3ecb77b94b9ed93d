// The main window: creation, hint lines, editor keys, mouse activation, edit menu, font, help, about box
// and closing.
#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include "app/about_box.h"
#include "app/design_scale.h"
#include "app/drawing_window.h"
#include "app/file_commands.h"
#include "app/file_watch.h"
#include "app/find_replace.h"
#include "app/main_menu.h"
#include "app/program_files.h"
#include "app/qt_host.h"
#include "app/script_editor.h"
#include "app/user_settings.h"
#include "app/window_placement.h"
#include "host/shell_state.h"
#include "host/startup.h"
#include "render/frame.h"
#include "render/surface.h"
#include "script/hints.h"
#include "script/runner.h"
#include "script/templates.h"

namespace {
constexpr uint32_t kHintGreen = 0x008000;
constexpr uint32_t kHintRed = 0x0000FF;

QLabel* MakeHintLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setAutoFillBackground(true);
    QPalette colours = label->palette();
    colours.setColor(QPalette::Window, Qt::white);
    colours.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(colours);
    QFont font("MS Sans Serif");
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(Scaled(15));
    label->setFont(font);
    // The font's whole line (ascent, descent and leading) and a blank row above and below it: descenders and
    // underscores show whole, clear of the line below.
    const QFontMetrics metrics(font);
    label->setFixedHeight(std::max(metrics.height(), metrics.lineSpacing()) + 2);
    // A hint longer than the window is cut, never widens it.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    label->setTextFormat(Qt::PlainText);
    label->setMouseTracking(true);
    return label;
}

void SetLabelColour(QLabel* label, uint32_t colour)
{
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, ColourFromRef(colour));
    label->setPalette(colours);
}

void ActivateUnlessActive(QWidget* window)
{
    if (window->isActiveWindow()) return;
    window->raise();
    window->activateWindow();
}
}  // namespace

TForm1::TForm1(QtHost* host) : host_(host)
{
    setWindowTitle("in");
    QFont font("MS Sans Serif");
    font.setStyleHint(QFont::SansSerif);
    setFont(font);

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Label1 = MakeHintLabel(client);
    Label2 = MakeHintLabel(client);
    RichEdit1 = new ScriptEditor(client);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(RichEdit1, 1);
    setCentralWidget(client);
    client->setMouseTracking(true);
    RichEdit1->viewport()->setMouseTracking(true);
    for (QObject* watched : {static_cast<QObject*>(client), static_cast<QObject*>(Label1),
                             static_cast<QObject*>(Label2), static_cast<QObject*>(RichEdit1->viewport())})
        watched->installEventFilter(this);
    resize(Scaled(1000), Scaled(300));

    BuildMainMenu(this);
    connect(RichEdit1, &ScriptEditor::LowerCaseLetterTyped, this, &TForm1::RichEdit1KeyPress);
    connect(RichEdit1, &ScriptEditor::KeyReleased, this, &TForm1::RichEdit1KeyUp);
    connect(RichEdit1, &ScriptEditor::ChangedByUser, this, &TForm1::RichEdit1Changed);
    connect(RichEdit1, &ScriptEditor::DrawRequested, this, &TForm1::DrawFromEditor);
    connect(RichEdit1, &ScriptEditor::ZoomChanged, this, [this] { StoreEditorZoom(RichEdit1->Zoom()); });
    findReplace_ = new FindReplace(RichEdit1, this);
    fileWatch_ = new ScriptFileWatch(this);
    RichEdit1->setText("RichEdit1");
    FormCreate();
}

void TForm1::FormCreate()
{
    host_->AttachMainWindow(this);
    // The core's start-up: scale 3, "Contour" in the wire frame, light, cavalier settings, the facet table
    // with its axis triad, the palette, no file.
    StartCore(host_);
    ResetDocument();
    RichEdit1->ReplaceLine(1, QString());
    RichEdit1->ReplaceLine(0, QString());
    // Nothing the user typed yet: "Annuler" has nothing to undo.
    RichEdit1->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
}

void TForm1::ResetDocument()
{
    ResetDocumentState();
    RichEdit1->AddLines(6);
    ::SetHintLines(kInitialUpperHint, kInitialLowerHint);
}

void TForm1::PlaceWindows()
{
    if (SideBySide1 != nullptr && SideBySide1->isChecked() && drawingWindow_ != nullptr)
        PlaceSideBySide(*this, *drawingWindow_);
    else
        dessusdessous1Click();
}

void TForm1::SideBySide1Click()
{
    StoreSideBySide(SideBySide1->isChecked());
    PlaceWindows();
}

bool TForm1::SideBySide() const { return SideBySide1 != nullptr && SideBySide1->isChecked(); }

void TForm1::dessusdessous1Click()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen != nullptr ? screen->geometry() : QRect(0, 0, 1920, 1080);
    const int W = area.width();
    const int H = area.height();
    move(0, 0);
    const int panelWidth = drawingWindow_ != nullptr ? drawingWindow_->PanelWidth() : Scaled(148);
    const int clientWidth = std::min(W - 40, kSurfaceWidth + panelWidth);
    resize(clientWidth, H / 3);
    if (drawingWindow_ == nullptr) return;
    const int top = DrawingWindowTop();
    drawingWindow_->resize(clientWidth, std::min(H - top, kSurfaceHeight + 20));
    drawingWindow_->move(0, top);
}

int TForm1::DrawingWindowTop() const
{
    // Where the hint lines end on the screen is known once the window manager has put the main window there
    // with its frame; until then the design's 60 pixels. The client area's place is the one just asked for,
    // which the window system confirms only later.
    if (!IsOnScreen()) return 60;
    return geometry().top() + Label2->mapTo(this, QPoint(0, Label2->height())).y();
}

bool TForm1::IsOnScreen() const { return windowHandle() != nullptr && windowHandle()->isExposed(); }

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (windowHandle() != nullptr && !IsOnScreen()) windowHandle()->installEventFilter(this);
}

void TForm1::SetHintLines(const QString& upper, const QString& lower)
{
    SetLabelColour(Label1, 0);
    SetLabelColour(Label2, 0);
    Label1->setText(upper);
    Label2->setText(lower);
}

void TForm1::SetHintLinesRed()
{
    SetLabelColour(Label1, kHintRed);
    SetLabelColour(Label2, kHintRed);
}

void TForm1::RichEdit1KeyPress()
{
    Label1->setText("Utilisez le menu ci-dessus pour entrer les fonctions");
    SetLabelColour(Label1, kHintGreen);
    Label2->setText(QString());
}

void TForm1::RichEdit1KeyUp()
{
    const CaretPlace caret = RichEdit1->CaretPosition();
    setWindowTitle(QString("Sivek %1,%2").arg(caret.column).arg(caret.line + 1));
    // Modified only by a change of the text (RichEdit1Changed): a key that moves the caret or saves leaves
    // the document as saved.
    gRun.scriptOk = false;
}

void TForm1::RichEdit1Changed()
{
    // Whatever changed the text (a key, the menu, the mouse, a template): the document differs from its file.
    gShell.scriptModified = true;
}

void TForm1::SetDocumentFile(const QString& path)
{
    documentFile_ = path;
    fileWatch_->Watch(path);
}

void TForm1::DrawFromEditor()
{
    if (drawingWindow_ == nullptr) return;
    DrawSingleView();
    // Brought forward without taking the keyboard: the user goes on typing.
    drawingWindow_->raise();
}

void TForm1::TemplateClick(const TemplateItem& item)
{
    ::SetHintLines(item.upperHint, item.lowerHint);
    RichEdit1->InsertTemplate(item);
    gShell.scriptModified = true;
    RichEdit1->ColourScript();
}

void TForm1::FindClick(bool replacing) { findReplace_->Open(replacing); }

void TForm1::FindNextClick(bool backwards)
{
    if (findReplace_->SoughtText->text().isEmpty())
        findReplace_->Open(false);
    else
        findReplace_->FindNext(backwards);
}

void TForm1::EditMenuOpened()
{
    const bool selection = RichEdit1->hasSelectedText();
    Couper1->setEnabled(selection);
    Copier1->setEnabled(selection);
    Supprimer1->setEnabled(selection);
    const QMimeData* clipboard = QApplication::clipboard()->mimeData();
    Coller1->setEnabled(clipboard != nullptr && clipboard->hasText());
    Annuler1->setEnabled(RichEdit1->isUndoAvailable());
}

void TForm1::Fonte1Click()
{
    // The dialog lists the faces installed and sizes in points: it is preset with the face that shows the
    // editor's font and that font's size in points.
    QFont current = RichEdit1->BaseFont();
    const QFontInfo shown(current);
    current.setFamily(shown.family());
    current.setPointSizeF(shown.pointSizeF());
    QFont chosen;
    if (host_->ChooseFont(this, current, &chosen)) {
        RichEdit1->ApplyFont(chosen);
        StoreEditorFont(chosen);
    }
    RichEdit1->ColourScript();
}

void TForm1::Apropos1Click()
{
    if (aboutBox_ != nullptr) aboutBox_->exec();
}

void TForm1::Aide1Click()
{
    const QString path = ProgramFilePath("Sivek.chm");
    if (!host_->OpenDocument(QUrl::fromLocalFile(path)))
        host_->ShowError(("Aucun lecteur n'a pu ouvrir l'aide " + QDir::toNativeSeparators(path)).toStdString());
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (AskSave(*this)) {
        event->ignore();
        return;
    }
    event->accept();
    emit Closed();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == windowHandle()) {
        if (type == QEvent::Expose && IsOnScreen()) {
            windowHandle()->removeEventFilter(this);
            emit OnScreen();
        }
        return false;
    }
    if (type == QEvent::Enter || type == QEvent::MouseMove) ActivateUnlessActive(this);
    if (watched == Label1 || watched == Label2) {
        auto* label = static_cast<QLabel*>(watched);
        if (type == QEvent::Enter) SetLabelColour(label, kHintRed);
        if (type == QEvent::Leave) SetLabelColour(label, 0);
    }
    return QMainWindow::eventFilter(watched, event);
}
