// The files last opened or saved, listed in the "Fichier" menu above "Quitter": each item opens its file,
// and a file that has gone is shown greyed.
#pragma once

class QAction;
class QMenu;
class TForm1;

// Lists the recent files before the item `before`; the list is brought up to date each time the menu opens.
void AddRecentFiles(TForm1* form, QMenu* fileMenu, QAction* before);
