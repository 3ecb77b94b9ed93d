// The menu bar of the main window. Each item calls one named operation of the shell.
#include "app/main_menu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <functional>

#include "app/export_command.h"
#include "app/file_commands.h"
#include "app/image_output.h"
#include "app/live_redraw.h"
#include "app/main_window.h"
#include "app/recent_files.h"
#include "app/script_editor.h"
#include "app/user_settings.h"
#include "script/templates.h"

namespace {
// The length is passed explicitly because a string_view need not end in a null character.
QString FromView(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Every menu item goes through here: an empty key sequence leaves the item without a shortcut, and
// the connection's context is the menu, so the handler is dropped along with the menu.
QAction* AddItem(QMenu* menu, const QString& caption, const QKeySequence& shortcut, std::function<void()> handler)
{
    QAction* action = menu->addAction(caption);
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    QObject::connect(action, &QAction::triggered, menu, [handler = std::move(handler)] { handler(); });
    return action;
}

void BuildFileMenu(TForm1* form, QMenuBar* bar)
{
    QMenu* menu = bar->addMenu("&Fichier");
    AddItem(menu, "Nouveau", QKeySequence("Ctrl+N"), [form] { Nouveau1Click(*form); });
    AddItem(menu, "Ouvrir...", QKeySequence("Ctrl+O"), [form] { Ouvrir1Click(*form); });
    AddItem(menu, "Enregistrer", QKeySequence("Ctrl+S"), [form] { Enregistrer1Click(*form); });
    AddItem(menu, "Enregistrer sous...", QKeySequence("Ctrl+Shift+S"), [form] { Enregistrersous1Click(*form); });
    AddItem(menu, "Presse papier (écran)", {}, [] { Pressepapier1Click(); });
    AddItem(menu, "Sauver l'image (.Jpg)", {}, [form] { Sauverlimage1Click(*form); });
    AddItem(menu, "Exporter le solide (STL, 3MF)...", {}, [form] { ExporterLeSolideClick(*form); });
    AddItem(menu, "Imprimer (local)", {}, [form] { Imprimer1Click(*form); });
    AddItem(menu, "MsPaint (.Bmp)", {}, [form] { MsPaint1Click(*form); });
    // Closing goes through TForm1::closeEvent, which keeps the window open when AskSave returns
    // true.
    QAction* quit = AddItem(menu, "Quitter", {}, [form] { form->close(); });
    AddRecentFiles(form, menu, quit);
}

void BuildEditMenu(TForm1* form, QMenuBar* bar)
{
    QMenu* menu = bar->addMenu("Commande de l'éditeur");
    ScriptEditor* editor = form->RichEdit1;
    // The edit actions are kept on the form so that EditMenuOpened can enable or disable them each
    // time this menu is about to show.
    form->EditMenu = menu;
    form->Annuler1 = AddItem(menu, "Annuler", {}, [editor] { editor->undo(); });
    form->Couper1 = AddItem(menu, "Couper", QKeySequence("Ctrl+X"), [editor] { editor->cut(); });
    form->Coller1 = AddItem(menu, "Coller", QKeySequence("Ctrl+V"), [editor] { editor->paste(); });
    form->Copier1 = AddItem(menu, "Copier", QKeySequence("Ctrl+C"), [editor] { editor->copy(); });
    form->Supprimer1 = AddItem(menu, "Supprimer", QKeySequence("Ctrl+Del"), [editor] { editor->removeSelectedText(); });
    AddItem(menu, "Selectionner tout", {}, [editor] { editor->selectAll(true); });
    AddItem(menu, "Fonte", {}, [form] { form->Fonte1Click(); });
    menu->addSeparator();
    AddItem(menu, "Rechercher...", QKeySequence("Ctrl+F"), [form] { form->FindClick(false); });
    AddItem(menu, "Remplacer...", QKeySequence("Ctrl+H"), [form] { form->FindClick(true); });
    AddItem(menu, "Rechercher le suivant", QKeySequence("F3"), [form] { form->FindNextClick(false); });
    AddItem(menu, "Rechercher le précédent", QKeySequence("Shift+F3"), [form] { form->FindNextClick(true); });
    QObject::connect(menu, &QMenu::aboutToShow, form, &TForm1::EditMenuOpened);
}

void BuildTemplateMenus(TForm1* form, QMenuBar* bar)
{
    QMenu* menu = nullptr;
    std::string_view menuName;
    // A new top-level menu starts whenever an entry's menu name differs from the previous entry's,
    // so entries of one menu must be contiguous in kTemplates, or a second menu of the same name
    // appears. The separatorBefore flag is ignored on a menu's first entry.
    for (const TemplateItem& item : kTemplates) {
        if (menu == nullptr || item.menu != menuName) {
            menuName = item.menu;
            menu = bar->addMenu(FromView(item.menu));
        } else if (item.separatorBefore) {
            menu->addSeparator();
        }
        // The entry is captured by reference, not copied, so kTemplates must outlive the menu bar.
        AddItem(menu, FromView(item.item), {}, [form, &item] { form->TemplateClick(item); });
    }
}
}  // namespace

void BuildMainMenu(TForm1* form)
{
    QMenuBar* bar = form->menuBar();
    BuildFileMenu(form, bar);
    QObject::connect(bar->addAction("A propos"), &QAction::triggered, form, &TForm1::Apropos1Click);
    QObject::connect(bar->addAction("Aide"), &QAction::triggered, form, &TForm1::Aide1Click);
    BuildEditMenu(form, bar);
    // The caption is kSpacerBlanks non-breaking spaces (U+00A0) on a disabled action, which makes
    // it a fixed gap in the bar.
    QAction* spacer = bar->addAction(QString(kSpacerBlanks, QChar(0x00A0)));
    spacer->setEnabled(false);
    BuildTemplateMenus(form, bar);
    // This must come after BuildTemplateMenus, because LiveRedraw looks for the "&Gestion" menu
    // among the bar's actions. It must also come before the loop below, so its separator and check
    // item sit above "Fenêtres côte à côte". Its parent is the form, which owns it.
    new LiveRedraw(form);
    // Should there be several "&Gestion" menus, each gets the item and SideBySide1 keeps the last
    // one.
    for (QAction* top : bar->actions()) {
        if (top->text() != "&Gestion" || top->menu() == nullptr) continue;
        form->SideBySide1 = top->menu()->addAction("Fenêtres côte à côte");
        form->SideBySide1->setCheckable(true);
        form->SideBySide1->setChecked(StoredSideBySide());
        QObject::connect(form->SideBySide1, &QAction::triggered, form, &TForm1::SideBySide1Click);
    }
}
