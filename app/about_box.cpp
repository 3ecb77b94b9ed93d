// The about box, centred on the screen each time it is shown.
#include "app/about_box.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPolygon>
#include <QPushButton>
#include <QScreen>

#include "app/design_scale.h"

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
    setFixedSize(Scaled(191), Scaled(129));

    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setGeometry(Scaled(8), Scaled(8), Scaled(175), Scaled(80));
    auto* inner = new QFrame(panel);
    inner->setFrameShape(QFrame::Panel);
    inner->setFrameShadow(QFrame::Raised);
    inner->setGeometry(Scaled(2), Scaled(2), Scaled(171), Scaled(76));

    auto* icon = new QLabel(inner);
    icon->setGeometry(Scaled(8), Scaled(8), Scaled(40), Scaled(40));
    icon->setPixmap(ProgramIcon(Scaled(40)));
    icon->setScaledContents(true);
    auto* product = new QLabel("Sivek", inner);
    product->move(Scaled(64), Scaled(12));
    auto* version = new QLabel("19/04/2012", inner);
    version->move(Scaled(64), Scaled(36));

    auto* ok = new QPushButton("OK", this);
    ok->setGeometry(Scaled(70), Scaled(96), Scaled(51), Scaled(25));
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
