// The about box, centred on the screen each time it is shown.
#include "app/about_box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPolygon>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>

#include "app/design_scale.h"

namespace {
// The width the window manager's title bar needs to show the title whole: the title in a bold face (the
// usual one of title bars) beside the icon and the three buttons, each about as wide as the bar is high, and
// their spacing.
int TitleBarWidth(const QString& title)
{
    QFont font = QApplication::font();
    font.setBold(true);
    const int barHeight = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    return QFontMetrics(font).horizontalAdvance(title) + 6 * barHeight;
}
}  // namespace

QPixmap ProgramIcon(int size)
{
    QPixmap icon(size, size);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    const QPointF top[] = {{s * 0.5, s * 0.1}, {s * 0.9, s * 0.3}, {s * 0.5, s * 0.5}, {s * 0.1, s * 0.3}};
    const QPointF left[] = {{s * 0.1, s * 0.3}, {s * 0.5, s * 0.5}, {s * 0.5, s * 0.9}, {s * 0.1, s * 0.7}};
    const QPointF right[] = {{s * 0.5, s * 0.5}, {s * 0.9, s * 0.3}, {s * 0.9, s * 0.7}, {s * 0.5, s * 0.9}};
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(120, 170, 255));
    painter.drawPolygon(top, 4);
    painter.setBrush(QColor(40, 90, 200));
    painter.drawPolygon(left, 4);
    painter.setBrush(QColor(70, 130, 230));
    painter.drawPolygon(right, 4);
    return icon;
}

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle("A propos");
    // The design's width unless the title needs more; the panel spans the box and the button stays centred.
    const int width = std::max(Scaled(191), TitleBarWidth(windowTitle()));
    setFixedSize(width, Scaled(129));

    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setGeometry(Scaled(8), Scaled(8), width - 2 * Scaled(8), Scaled(80));
    auto* inner = new QFrame(panel);
    inner->setFrameShape(QFrame::Panel);
    inner->setFrameShadow(QFrame::Raised);
    inner->setGeometry(Scaled(2), Scaled(2), panel->width() - 2 * Scaled(2), Scaled(76));

    auto* icon = new QLabel(inner);
    icon->setGeometry(Scaled(8), Scaled(8), Scaled(40), Scaled(40));
    icon->setPixmap(ProgramIcon(Scaled(40)));
    icon->setScaledContents(true);
    auto* product = new QLabel("Sivek", inner);
    product->move(Scaled(64), Scaled(12));
    auto* version = new QLabel("19/04/2012", inner);
    version->move(Scaled(64), Scaled(36));

    auto* ok = new QPushButton("OK", this);
    ok->setGeometry((width - Scaled(51)) / 2, Scaled(96), Scaled(51), Scaled(25));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutBox::showEvent(QShowEvent* event)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect placed = frameGeometry();
        placed.moveCenter(screen->geometry().center());
        move(placed.topLeft());
    }
    QDialog::showEvent(event);
}
