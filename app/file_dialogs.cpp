// The file dialogs' size and columns. Qt sizes the columns for English texts ("128.88 GB", "10/29/81
// 02:02PM"), which cuts the French sizes and dates; each column but the name's now takes what its texts and
// heading need, and the name's the rest.
#include "app/file_dialogs.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>
#include <algorithm>

#include "app/design_scale.h"
#include "app/user_settings.h"

namespace {
// Room for the side bar, a name of some forty characters, and the size, type and date whole.
constexpr int kDesignWidth = 1000;
constexpr int kDesignHeight = 600;
}  // namespace

void PrepareFileDialog(QFileDialog& dialog)
{
    QSize size = StoredFileDialogSize().value_or(QSize(Scaled(kDesignWidth), Scaled(kDesignHeight)));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    dialog.resize(size.expandedTo(dialog.minimumSizeHint()));

    // The detailed list of Qt's own dialog; a dialog of the platform has none.
    auto* list = dialog.findChild<QTreeView*>("treeView");
    if (list == nullptr) return;
    QHeaderView* header = list->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

void RememberFileDialogSize(const QFileDialog& dialog) { StoreFileDialogSize(dialog.size()); }
