// The start-up sequence, Qt's own texts in French, and the end of the program.
#include "app/application.h"

#include <QCoreApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include "app/about_box.h"
#include "app/drawing_window.h"
#include "app/main_window.h"
#include "app/qt_host.h"
#include "app/user_settings.h"

namespace {
constexpr int kFramingDelayMs = 300;
}  // namespace

SivekWindows::SivekWindows(QtHost* host, const QStringList& arguments) : host_(host)
{
    // The design's face is a Windows one; elsewhere its metric twin stands in, so that captions fit their
    // controls as designed.
    QFont::insertSubstitutions("MS Sans Serif", {"Liberation Sans", "Arimo", "Arial"});
    form1 = new TForm1(host);
    form1->setWindowIcon(QIcon(ProgramIcon(64)));
    // Placed before it is first shown: a window manager honours the place a window asks for when it maps
    // it, and may ignore a move that arrives while it is placing the window itself.
    form1->PlaceWindows();
    form1->show();
    aboutBox = new TAboutBox(form1);
    form1->SetAboutBox(aboutBox);
    form2 = new TForm2(form1, arguments);
    const bool drawingPlaced = RestoreUserSettings(*form1, *form2);
    // The drawing window comes on the screen after the main window, below its hint lines, whose place is
    // known only once the window manager has framed the main window; placed before it is shown, it is mapped
    // where it asks to be.
    const auto showDrawingWindow = [this, drawingPlaced] {
        if (!drawingPlaced) form1->PlaceWindows();
        form2->show();
        // Side by side, the windows are placed again once the window manager has framed the drawing window
        // too, with their frames' real sizes.
        QTimer::singleShot(kFramingDelayMs, form1, [this] {
            if (form1->SideBySide()) form1->PlaceWindows();
        });
    };
    if (form1->IsOnScreen())
        showDrawingWindow();
    else
        QObject::connect(form1, &TForm1::OnScreen, form1, showDrawingWindow, Qt::SingleShotConnection);
    // Closing the main window ends the program, the drawing window with it.
    QObject::connect(form1, &TForm1::Closed, form1, [this] {
        StoreWindowGeometry(form1->geometry(), form2->geometry());
        form2->AllowClose();
        form2->close();
        QCoreApplication::exit(0);
    });
}

SivekWindows::~SivekWindows()
{
    host_->AttachDrawingWindow(nullptr);
    host_->AttachMainWindow(nullptr);
    delete form2;
    delete form1;
}

bool InstallQtFrenchTexts(QTranslator* texts)
{
    if (!texts->load(QLocale(QLocale::French), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return QCoreApplication::installTranslator(texts);
}
