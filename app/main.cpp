// The program's entry: the application object, Qt's own French texts when they are installed, the windows,
// the message loop.
#include <QApplication>
#include <QTranslator>

#include "app/application.h"
#include "app/control_map.h"
#include "app/qt_host.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName("Sivek");
    QTranslator qtTexts;
    InstallQtFrenchTexts(&qtTexts);
    QtHost host;
    const SivekWindows windows(&host, QApplication::arguments().mid(1));
    const QString controlMap = qEnvironmentVariable("SIVEK_CONTROL_MAP");
    if (!controlMap.isEmpty()) WriteControlMapFor(windows, controlMap);
    return QApplication::exec();
}
