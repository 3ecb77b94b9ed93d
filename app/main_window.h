// The main window (TForm1): the two hint lines, the script editor and the menu bar; its creation sets up the
// core and the first document, and its handlers call the shell's named operations.
#pragma once

#include <QMainWindow>

class QAction;
class QLabel;
class QMenu;
class FindReplace;
class QtHost;
class ScriptEditor;
class ScriptFileWatch;
class TAboutBox;
class TForm2;
struct TemplateItem;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QtHost* host);

    QtHost& Host() const { return *host_; }
    TForm2* DrawingWindow() const { return drawingWindow_; }
    void SetDrawingWindow(TForm2* form) { drawingWindow_ = form; }
    void SetAboutBox(TAboutBox* box) { aboutBox_ = box; }

    // The per-document reset of "Nouveau" and "Ouvrir...": the core's state, six more lines, the hints.
    void ResetDocument();
    // Places and sizes both windows for the screen: the drawing window below the hint lines.
    void dessusdessous1Click();
    // The placement chosen: side by side, or the drawing window below the hint lines.
    void PlaceWindows();
    bool SideBySide() const;
    void SideBySide1Click();

    // The file the editor's text was read from or last written to; empty for a new script or a subject.
    const QString& DocumentFile() const { return documentFile_; }
    void SetDocumentFile(const QString& path);
    // F5 and Ctrl+Entrée in the editor: what "Dessin 1 vue" does, the drawing window brought forward.
    void DrawFromEditor();

    void SetHintLines(const QString& upper, const QString& lower);
    void SetHintLinesRed();

    // Menu handlers.
    void TemplateClick(const TemplateItem& item);
    void EditMenuOpened();
    void Fonte1Click();
    void Apropos1Click();
    void Aide1Click();
    // "Rechercher..." and "Remplacer..."; F3 and Maj+F3.
    void FindClick(bool replacing);
    void FindNextClick(bool backwards);

    QLabel* Label1;                    // the upper hint line
    QLabel* Label2;                    // the lower hint line
    ScriptEditor* RichEdit1;           // the script editor
    QMenu* EditMenu = nullptr;         // "Commande de l'éditeur"
    QAction* Annuler1 = nullptr;       // "Annuler"
    QAction* Couper1 = nullptr;        // "Couper"
    QAction* Coller1 = nullptr;        // "Coller"
    QAction* Copier1 = nullptr;        // "Copier"
    QAction* Supprimer1 = nullptr;     // "Supprimer"
    QAction* SideBySide1 = nullptr;    // "Fenêtres côte à côte", in "Gestion"

    // Whether the window manager has put the main window on the screen, framed.
    bool IsOnScreen() const;

signals:
    void Closed();
    // The main window has just come on the screen, framed.
    void OnScreen();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void RichEdit1KeyPress();
    void RichEdit1KeyUp();
    void RichEdit1Changed();
    // The drawing window's top: below the second hint line.
    int DrawingWindowTop() const;

    QtHost* host_;
    TForm2* drawingWindow_ = nullptr;
    TAboutBox* aboutBox_ = nullptr;
    QString documentFile_;
    FindReplace* findReplace_ = nullptr;
    ScriptFileWatch* fileWatch_ = nullptr;
};
