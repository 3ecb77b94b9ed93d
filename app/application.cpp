// The start-up sequence and the end of the program.
#include "app/application.h"

#include <QCoreApplication>

#include "app/about_box.h"
#include "app/drawing_window.h"
#include "app/main_window.h"
#include "app/qt_host.h"
#include "app/user_settings.h"

SivekWindows::SivekWindows(QtHost* host, const QStringList& arguments) : host_(host)
{
    form1 = new TForm1(host);
    form1->setWindowIcon(QIcon(ProgramIcon(64)));
    form1->show();
    aboutBox = new TAboutBox(form1);
    form2 = new TForm2(form1, arguments);
    form2->show();
    RestoreUserSettings(*form1, *form2);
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
