// The program's start: the main window (which starts the core), the hidden about box and the drawing
// window, whose creation loads the command-line file and draws the first picture. main() and the tests
// start the program the same way.
#pragma once

#include <QStringList>
#include <memory>

class QTranslator;
class QtHost;
class TAboutBox;
class TForm1;
class TForm2;

class SivekWindows {
public:
    // arguments: the command line without the program's name.
    SivekWindows(QtHost* host, const QStringList& arguments);
    ~SivekWindows();
    SivekWindows(const SivekWindows&) = delete;
    SivekWindows& operator=(const SivekWindows&) = delete;

    TForm1* form1;
    TAboutBox* aboutBox;
    TForm2* form2;

private:
    QtHost* host_;
};

// Qt's own texts (file, font and input dialogs, their buttons) in French, from the translations installed
// with Qt (Debian package qt6-translations-l10n); false when they are not installed. texts must outlive the
// application's use of them.
bool InstallQtFrenchTexts(QTranslator* texts);
