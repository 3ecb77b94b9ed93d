// The recent files' items of the "Fichier" menu, rebuilt from the settings whenever the menu opens.
#include "app/recent_files.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/user_settings.h"

namespace {
// Marks the actions of the list, separators included, so that a rebuild finds them; with no recent file the
// menu holds none of them.
const char* const kListProperty = "recentFilesList";

void Rebuild(TForm1* form, QMenu* menu, QAction* before)
{
    for (QAction* action : menu->actions()) {
        if (!action->property(kListProperty).toBool()) continue;
        menu->removeAction(action);
        action->deleteLater();
    }
    const QStringList files = RecentFiles();
    if (files.isEmpty()) return;
    menu->insertSeparator(before)->setProperty(kListProperty, true);
    for (int i = 0; i < files.size(); ++i) {
        const QString path = files[i];
        auto* item = new QAction(QString("&%1 %2").arg(i + 1).arg(FileNamePart(path)), menu);
        item->setProperty(kListProperty, true);
        item->setToolTip(path);
        item->setStatusTip(path);
        item->setData(path);
        item->setEnabled(QFileInfo(path).isFile());
        QObject::connect(item, &QAction::triggered, form, [form, path] { OpenRecentFile(*form, path); });
        menu->insertAction(before, item);
    }
    menu->insertSeparator(before)->setProperty(kListProperty, true);
}
}  // namespace

void AddRecentFiles(TForm1* form, QMenu* fileMenu, QAction* before)
{
    Rebuild(form, fileMenu, before);
    QObject::connect(fileMenu, &QMenu::aboutToShow, fileMenu, [=] { Rebuild(form, fileMenu, before); });
}
