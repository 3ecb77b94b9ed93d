// QtHost: the core's door to the widgets of the two windows, and the dialogs the shell opens itself (files,
// font, printer, outside programs). Tests hand it a ScriptedAnswers record, which answers every dialog
// instead of a modal loop and records what would have been shown.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/headless_host.h"
#include "host/host.h"

class QPrinter;
class QWidget;
class TForm1;
class TForm2;

struct StartedProgram {
    QString program;
    QStringList arguments;
};

struct ScriptedAnswers {
    std::deque<PreparedAnswer> answers;     // message boxes and prompts, taken as HeadlessHost takes them
    std::vector<RecordedMessage> messages;  // every box and prompt, in order
    std::vector<const QWidget*> owners;     // the window each of them belonged to
    std::deque<QString> fileNames;          // file dialogs: an empty name cancels, as does an empty queue
    std::vector<QString> proposedNames;     // the name each save dialog proposed
    std::vector<QString> saveFolders;       // the folder each save dialog started in
    std::vector<QString> saveTitles;        // the title of each save dialog
    std::vector<QString> openFolders;       // the folder each open dialog started in
    std::deque<QFont> fonts;                // font dialogs; an empty queue cancels
    std::vector<QFont> fontPresets;         // the font each font dialog was preset with
    std::vector<StartedProgram> startedPrograms;
    bool programsStart = false;  // whether an outside program can be started
    std::vector<QUrl> openedUrls;
    bool urlsOpen = true;   // whether the desktop has an application for a document
    QString printFile;      // the default printer prints into this PDF file; empty: no printer
};

class QtHost : public Host {
public:
    QtHost();
    ~QtHost() override;

    void AttachMainWindow(TForm1* form);
    void AttachDrawingWindow(TForm2* form);
    // Test answers instead of dialogs; null gives the real dialogs back.
    void UseScriptedAnswers(ScriptedAnswers* scripted);

    int LineCount() const override;
    std::string_view Line(int index) override;
    void ReplaceLine(int index, std::string_view text) override;
    void RevealLine(int index) override;
    void MarkErrorLine(int line, std::string_view message) override;
    void ColourScript() override;

    void ShowError(std::string_view message) override;
    void ShowWarning(std::string_view message) override;
    bool AskYesNo(std::string_view question) override;
    Answer AskYesNoCancel(std::string_view question) override;
    bool AskText(std::string_view caption, std::string_view prompt, std::string_view initial,
                 std::string* answer) override;

    void SetCaption(std::string_view text) override;
    void SetHintLines(std::string_view upper, std::string_view lower) override;
    void SetHintLinesRed() override;

    void RepaintPicture() override;
    void ResetAnimationSlider(int maxPosition) override;
    int AnimationSliderPosition() const override;
    void SetAnimationEnabled(bool enabled) override;
    void SetCutButtonsEnabled(bool enabled) override;
    void SetHistoryButton(std::string_view caption, uint32_t colour) override;

    // The shell's own dialogs; each returns false when the user cancels.
    // The open dialog lists the examples in its side bar and starts in startFolder (empty: Qt's own choice).
    bool ChooseFileToOpen(QWidget* parent, const QStringList& filters, const QString& startFolder, QString* path);
    // The save dialog starts in startFolder (empty: Qt's own choice) and is titled title, or as Qt titles it
    // when title is empty.
    bool ChooseFileToSave(QWidget* parent, const QString& startFolder, const QString& proposedName, const QString& filter,
                          const QString& defaultSuffix, QString* path, const QString& title = QString());
    // A box that tells what a command did (an export's file and bodies), titled caption.
    void ShowInformation(const QString& caption, std::string_view message);
    bool ChooseFont(QWidget* parent, const QFont& initial, QFont* chosen);
    // The default printer, or null with the reason when there is none.
    std::unique_ptr<QPrinter> DefaultPrinter(QString* error);
    // Starts an outside program with its arguments as a list (no shell); false when it cannot start.
    bool StartProgram(const QString& program, const QStringList& arguments);
    // Opens a document or URL with the desktop's application for it.
    bool OpenDocument(const QUrl& url);
    // The same for a file the user waits to see: failed runs, now or once the desktop's opener has given
    // up, when no application could show it.
    void OpenFileWatched(const QString& path, std::function<void()> failed);

private:
    QWidget* DialogParent() const;
    void RecordOwner();

    TForm1* mainWindow_ = nullptr;
    TForm2* drawingWindow_ = nullptr;
    ScriptedAnswers* scripted_ = nullptr;
    std::string lineBuffer_;
};

// Colours of the platform, 0x00BBGGRR, as Qt colours.
class QColor;
QColor ColourFromRef(uint32_t colour);
uint32_t RefFromColour(const QColor& colour);
