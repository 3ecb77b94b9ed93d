// The program's start: the main window (which starts the core), the hidden about box and the drawing
// window, whose creation loads the command-line file and draws the first picture. main() and the tests
// start the program the same way.
#pragma once

#include <QStringList>
#include <memory>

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
