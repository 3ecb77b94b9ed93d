// The picture of the drawing window.
#include "app/picture_widget.h"

#include <QPaintEvent>
#include <QPainter>

#include "app/image_output.h"
#include "render/surface.h"

// The image shares its pixels with the drawing surface, so a repaint shows the latest drawing
// without copying.
PictureWidget::PictureWidget(QWidget* parent) : QWidget(parent), picture_(PictureImage())
{
    setFixedSize(kSurfaceWidth, kSurfaceHeight);
    // The image covers the whole fixed-size widget, so no background erase is needed.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

void PictureWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // At one-to-one scale, the damaged rectangle is the same in the widget and in the image.
    painter.drawImage(event->rect(), picture_, event->rect());
}

namespace {
void ActivateWindowOf(QWidget* widget)
{
    QWidget* window = widget->window();
    if (window->isActiveWindow()) return;
    window->raise();
    window->activateWindow();
}
}  // namespace

// As in the main window, hovering activates the window without a click.
void PictureWidget::enterEvent(QEnterEvent*) { ActivateWindowOf(this); }

void PictureWidget::mouseMoveEvent(QMouseEvent*) { ActivateWindowOf(this); }
