// The program's entry: the application object, the windows, the message loop.
#include <QApplication>

#include "app/application.h"
#include "app/qt_host.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName("Sivek");
    QtHost host;
    const SivekWindows windows(&host, QApplication::arguments().mid(1));
    return QApplication::exec();
}
