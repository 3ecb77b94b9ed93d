// The side-by-side placement: the screen's free area shared between the two windows by their frames, the main
// window given its menu bar's width and never less than 480 pixels while the screen has them, the drawing
// window the rest.
#include "app/window_placement.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

#include "app/drawing_window.h"
#include "app/main_window.h"
#include "render/surface.h"

namespace {
// A window's frame around its client area; before the window manager has framed it, a generous guess, so
// that the windows do not overlap.
QSize FrameExtra(const QWidget& window)
{
    const QSize extra = window.frameGeometry().size() - window.geometry().size();
    if (extra.width() > 0 || extra.height() > 0) return extra;
    return {8, 32};
}
}  // namespace

void PlaceSideBySide(TForm1& main, TForm2& drawing)
{
    const QScreen* screen = main.screen() != nullptr ? main.screen() : QGuiApplication::primaryScreen();
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    const QSize mainExtra = FrameExtra(main);
    const QSize drawingExtra = FrameExtra(drawing);

    // The main window shows its whole menu bar, through which statements are entered, and at least 480 pixels
    // of editor; the drawing window takes the rest, up to its panel and the whole picture.
    const int editorWidth = std::max(kSideBySideEditorWidth, main.menuBar()->sizeHint().width());
    const int wanted = drawing.PanelWidth() + kSurfaceWidth + drawingExtra.width();
    const int least = drawing.minimumWidth() + drawingExtra.width();
    int drawingFrame = std::min(wanted, area.width() - editorWidth - mainExtra.width());
    drawingFrame = std::max(drawingFrame, std::min(least, area.width() / 2));
    const int mainFrame = area.width() - drawingFrame;

    main.move(area.topLeft());
    main.resize(mainFrame - mainExtra.width(), area.height() - mainExtra.height());
    drawing.move(area.x() + mainFrame, area.y());
    drawing.resize(drawingFrame - drawingExtra.width(),
                   std::min(area.height() - drawingExtra.height(), drawing.maximumHeight()));
}

QSize VisiblePictureArea(const TForm2& drawing)
{
    const QSize shown = drawing.ScrollBox1->viewport()->size();
    return {std::min(shown.width(), kSurfaceWidth), std::min(shown.height(), kSurfaceHeight)};
}
