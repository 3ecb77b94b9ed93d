// QtHost: the core's requests carried out on the widgets, and the dialogs, each of which a test can answer.
#include "app/qt_host.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include "app/drawing_window.h"
#include "app/file_dialogs.h"
#include "app/main_window.h"
#include "app/program_files.h"
#include "app/script_editor.h"

namespace {
QString FromView(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Message texts separate their lines with "\r", as the core writes them.
QString MessageText(std::string_view text)
{
    QString message = FromView(text);
    message.replace("\r\n", "\n");
    message.replace('\r', '\n');
    return message;
}

// A box or prompt has a title and a close button only: nothing to minimise or maximise.
void MakeDialogFrame(QDialog* dialog)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

// The window the last dialog gave the focus back to. The window manager activates it a moment later, so a
// dialog raised in between (the next prompt of "coupées") finds no active window, and belongs to it too.
QPointer<QWidget> gFocusGivenBack;

// Runs a dialog modally; the window it belongs to is given back the focus, so that the rest of a held key
// (the release of the Enter that closed it) reaches that window and not another one.
int RunModal(QDialog* dialog, QWidget* owner)
{
    const int result = dialog->exec();
    if (owner != nullptr && owner->isVisible()) {
        owner->raise();
        owner->activateWindow();
        gFocusGivenBack = owner;
    }
    return result;
}

// The platform's boxes with their French captions and buttons.
QMessageBox::StandardButton ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                                    const QString& text, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, caption, text, buttons, parent);
    MakeDialogFrame(&box);
    const std::pair<QMessageBox::StandardButton, const char*> captions[] = {
        {QMessageBox::Yes, "&Oui"}, {QMessageBox::No, "&Non"}, {QMessageBox::Cancel, "Annuler"}, {QMessageBox::Ok, "OK"}};
    for (const auto& [button, label] : captions)
        if (QAbstractButton* shown = box.button(button)) shown->setText(QString::fromUtf8(label));
    return static_cast<QMessageBox::StandardButton>(RunModal(&box, parent));
}

// A file dialog at the size last given one; false when cancelled.
bool RunFileDialog(QFileDialog* dialog, QWidget* parent, QString* path)
{
    PrepareFileDialog(*dialog);
    const int result = RunModal(dialog, parent);
    RememberFileDialogSize(*dialog);
    if (result != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return false;
    *path = dialog->selectedFiles().first();
    return true;
}

PreparedAnswer TakeAnswer(ScriptedAnswers* scripted)
{
    if (scripted->answers.empty()) return {false, std::string()};
    PreparedAnswer answer = scripted->answers.front();
    scripted->answers.pop_front();
    return answer;
}

bool TakeFileName(ScriptedAnswers* scripted, QString* path)
{
    if (scripted->fileNames.empty()) return false;
    *path = scripted->fileNames.front();
    scripted->fileNames.pop_front();
    return !path->isEmpty();
}
}  // namespace

QColor ColourFromRef(uint32_t colour)
{
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

uint32_t RefFromColour(const QColor& colour)
{
    return static_cast<uint32_t>(colour.red()) | static_cast<uint32_t>(colour.green()) << 8 |
           static_cast<uint32_t>(colour.blue()) << 16;
}

QtHost::QtHost() = default;
QtHost::~QtHost() = default;

void QtHost::AttachMainWindow(TForm1* form) { mainWindow_ = form; }
void QtHost::AttachDrawingWindow(TForm2* form) { drawingWindow_ = form; }
void QtHost::UseScriptedAnswers(ScriptedAnswers* scripted) { scripted_ = scripted; }

QWidget* QtHost::DialogParent() const
{
    // A dialog belongs to the window whose control raised it, which is the active one, or the one the dialog
    // before it is giving the focus back to; the main window owns those raised while no window of the program
    // is active (the command-line file at start-up).
    if (QWidget* active = QApplication::activeWindow()) return active;
    if (gFocusGivenBack != nullptr && gFocusGivenBack->isVisible()) return gFocusGivenBack;
    return mainWindow_;
}

void QtHost::RecordOwner()
{
    if (scripted_ != nullptr) scripted_->owners.push_back(DialogParent());
}

int QtHost::LineCount() const { return mainWindow_ != nullptr ? mainWindow_->RichEdit1->LineCount() : 0; }

std::string_view QtHost::Line(int index)
{
    if (mainWindow_ != nullptr)
        mainWindow_->RichEdit1->LineUtf8(index, &lineBuffer_);
    else
        lineBuffer_.clear();
    return lineBuffer_;
}

void QtHost::ReplaceLine(int index, std::string_view text)
{
    if (mainWindow_ != nullptr) mainWindow_->RichEdit1->ReplaceLine(index, FromView(text));
}

void QtHost::RevealLine(int index)
{
    if (mainWindow_ != nullptr) mainWindow_->RichEdit1->RevealLine(index);
}

void QtHost::MarkErrorLine(int line, std::string_view message)
{
    if (mainWindow_ != nullptr) mainWindow_->RichEdit1->MarkErrorLine(line, FromView(message));
}

void QtHost::ColourScript()
{
    if (mainWindow_ != nullptr) mainWindow_->RichEdit1->ColourScript();
}

void QtHost::ShowError(std::string_view message)
{
    if (scripted_ != nullptr) {
        RecordOwner();
        scripted_->messages.push_back({RecordedMessage::Error, std::string(message)});
        return;
    }
    ShowBox(DialogParent(), QMessageBox::Critical, "Erreur", MessageText(message), QMessageBox::Ok);
}

void QtHost::ShowWarning(std::string_view message)
{
    if (scripted_ != nullptr) {
        RecordOwner();
        scripted_->messages.push_back({RecordedMessage::Warning, std::string(message)});
        return;
    }
    ShowBox(DialogParent(), QMessageBox::Warning, "Avertissement", MessageText(message), QMessageBox::Ok);
}

void QtHost::ShowInformation(const QString& caption, std::string_view message)
{
    if (scripted_ != nullptr) {
        RecordOwner();
        scripted_->messages.push_back({RecordedMessage::Information, std::string(message)});
        return;
    }
    ShowBox(DialogParent(), QMessageBox::Information, caption, MessageText(message), QMessageBox::Ok);
}

bool QtHost::AskYesNo(std::string_view question)
{
    if (scripted_ != nullptr) {
        RecordOwner();
        scripted_->messages.push_back({RecordedMessage::YesNo, std::string(question)});
        return TakeAnswer(scripted_).text == "Oui";
    }
    return ShowBox(DialogParent(), QMessageBox::Question, "Confirmation", MessageText(question),
                   QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

Answer QtHost::AskYesNoCancel(std::string_view question)
{
    QMessageBox::StandardButton button = QMessageBox::Cancel;
    if (scripted_ != nullptr) {
        RecordOwner();
        scripted_->messages.push_back({RecordedMessage::YesNoCancel, std::string(question)});
        const std::string text = TakeAnswer(scripted_).text;
        button = text == "Oui" ? QMessageBox::Yes : text == "Non" ? QMessageBox::No : QMessageBox::Cancel;
    } else {
        button = ShowBox(DialogParent(), QMessageBox::Question, "Confirmation", MessageText(question),
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    }
    if (button == QMessageBox::Yes) return Answer::Yes;
    if (button == QMessageBox::No) return Answer::No;
    return Answer::Cancel;
}

bool QtHost::AskText(std::string_view caption, std::string_view prompt, std::string_view initial,
                     std::string* answer)
{
    if (scripted_ != nullptr) {
        RecordOwner();
        scripted_->messages.push_back({RecordedMessage::Prompt, std::string(prompt)});
        const PreparedAnswer prepared = TakeAnswer(scripted_);
        *answer = prepared.confirmed ? prepared.text : std::string(initial);
        return prepared.confirmed;
    }
    QWidget* owner = DialogParent();
    QInputDialog dialog(owner);
    MakeDialogFrame(&dialog);
    dialog.setWindowTitle(FromView(caption));
    dialog.setLabelText(FromView(prompt));
    dialog.setTextValue(FromView(initial));
    dialog.setOkButtonText("OK");
    dialog.setCancelButtonText("Annuler");
    const bool confirmed = RunModal(&dialog, owner) == QDialog::Accepted;
    *answer = confirmed ? dialog.textValue().toStdString() : std::string(initial);
    return confirmed;
}

void QtHost::SetCaption(std::string_view text)
{
    if (mainWindow_ != nullptr) mainWindow_->setWindowTitle(FromView(text));
}

void QtHost::SetHintLines(std::string_view upper, std::string_view lower)
{
    if (mainWindow_ != nullptr) mainWindow_->SetHintLines(FromView(upper), FromView(lower));
}

void QtHost::SetHintLinesRed()
{
    if (mainWindow_ != nullptr) mainWindow_->SetHintLinesRed();
}

void QtHost::RepaintPicture()
{
    if (drawingWindow_ != nullptr) drawingWindow_->RepaintPicture();
}

void QtHost::ResetAnimationSlider(int maxPosition)
{
    if (drawingWindow_ == nullptr) return;
    QScrollBar* slider = drawingWindow_->ScrollBar6;
    // Called inside a run: the slider's own handler, which runs the script, must not follow.
    const QSignalBlocker quiet(slider);
    slider->setRange(0, maxPosition);
    slider->setValue(0);
    slider->show();
}

int QtHost::AnimationSliderPosition() const
{
    return drawingWindow_ != nullptr ? drawingWindow_->ScrollBar6->value() : 0;
}

void QtHost::SetAnimationEnabled(bool enabled)
{
    if (drawingWindow_ == nullptr) return;
    drawingWindow_->SpeedButton4->setEnabled(enabled);
    drawingWindow_->ScrollBar6->setEnabled(enabled);
}

void QtHost::SetCutButtonsEnabled(bool enabled)
{
    if (drawingWindow_ == nullptr) return;
    drawingWindow_->SpeedButton1->setEnabled(enabled);
    drawingWindow_->SpeedButton3->setEnabled(enabled);
}

void QtHost::SetHistoryButton(std::string_view caption, uint32_t colour)
{
    if (drawingWindow_ == nullptr) return;
    QToolButton* button = drawingWindow_->SpeedButton9;
    QString text = FromView(caption);
    text.replace('\r', '\n');
    button->setText(text);
    QPalette colours = button->palette();
    colours.setColor(QPalette::ButtonText, ColourFromRef(colour));
    button->setPalette(colours);
}

bool QtHost::ChooseFileToOpen(QWidget* parent, const QStringList& filters, const QString& startFolder, QString* path)
{
    if (scripted_ != nullptr) {
        scripted_->openFolders.push_back(startFolder);
        return TakeFileName(scripted_, path);
    }
    QFileDialog dialog(parent);
    const QString examples = ProgramFilePath("examples");
    if (QFileInfo(examples).isDir()) dialog.setSidebarUrls(dialog.sidebarUrls() << QUrl::fromLocalFile(examples));
    if (!startFolder.isEmpty()) dialog.setDirectory(startFolder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.value(0));
    return RunFileDialog(&dialog, parent, path);
}

bool QtHost::ChooseFileToSave(QWidget* parent, const QString& startFolder, const QString& proposedName, const QString& filter,
                              const QString& defaultSuffix, QString* path, const QString& title)
{
    if (scripted_ != nullptr) {
        scripted_->proposedNames.push_back(proposedName);
        scripted_->saveFolders.push_back(startFolder);
        scripted_->saveTitles.push_back(title);
        return TakeFileName(scripted_, path);
    }
    QFileDialog dialog(parent);
    if (!title.isEmpty()) dialog.setWindowTitle(title);
    if (!startFolder.isEmpty()) dialog.setDirectory(startFolder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.selectFile(proposedName);
    return RunFileDialog(&dialog, parent, path);
}

bool QtHost::ChooseFont(QWidget* parent, const QFont& initial, QFont* chosen)
{
    if (scripted_ != nullptr) {
        scripted_->fontPresets.push_back(initial);
        if (scripted_->fonts.empty()) return false;
        *chosen = scripted_->fonts.front();
        scripted_->fonts.pop_front();
        return true;
    }
    bool confirmed = false;
    *chosen = QFontDialog::getFont(&confirmed, initial, parent);
    return confirmed;
}

std::unique_ptr<QPrinter> QtHost::DefaultPrinter(QString* error)
{
    if (scripted_ != nullptr) {
        if (scripted_->printFile.isEmpty()) {
            *error = "Aucune imprimante par défaut n'est installée";
            return nullptr;
        }
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(scripted_->printFile);
        return printer;
    }
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        *error = "Aucune imprimante par défaut n'est installée";
        return nullptr;
    }
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

bool QtHost::StartProgram(const QString& program, const QStringList& arguments)
{
    if (scripted_ != nullptr) {
        scripted_->startedPrograms.push_back({program, arguments});
        return scripted_->programsStart;
    }
    return QProcess::startDetached(program, arguments);
}

bool QtHost::OpenDocument(const QUrl& url)
{
    if (scripted_ != nullptr) {
        scripted_->openedUrls.push_back(url);
        return scripted_->urlsOpen;
    }
    return QDesktopServices::openUrl(url);
}

void QtHost::OpenFileWatched(const QString& path, std::function<void()> failed)
{
    const QUrl url = QUrl::fromLocalFile(path);
    if (scripted_ != nullptr) {
        scripted_->openedUrls.push_back(url);
        if (!scripted_->urlsOpen) failed();
        return;
    }
    // The desktop's opener tells by its exit status whether an application took the file; without it, Qt's
    // own way is tried, which only knows whether something started.
    auto* opener = new QProcess(mainWindow_);
    opener->setProgram("xdg-open");
    opener->setArguments({path});
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    opener->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(opener, &QProcess::finished, opener, [opener, failed](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || code != 0) failed();
        opener->deleteLater();
    });
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, url, failed](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        if (!QDesktopServices::openUrl(url)) failed();
        opener->deleteLater();
    });
    opener->start();
}
