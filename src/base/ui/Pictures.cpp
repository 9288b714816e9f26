/*
 * Draws small pictures in code with QPainter. Each picture function takes a transparent pixmap
 * from pictureCanvas, draws on it with antialiasing in logical coordinates and returns it, so the
 * fixed numbers in a drawing hold at any pixel ratio. Nothing is cached here: a call draws the
 * picture anew. Later shapes paint over earlier ones, so the order of the drawing calls is part of
 * the picture.
 */
#include "Pictures.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace orbika::ui {

QPixmap pictureCanvas(QSize size)
{
    // Without an application object there is no screen to ask, so the ratio falls back to 1. At a
    // ratio of 1.5 a 16 x 16 picture gets 24 x 24 device pixels.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(size * ratio);
    // From here on painters count in logical units, so callers keep drawing in the coordinates of
    // `size`.
    pixmap.setDevicePixelRatio(ratio);
    // A new QPixmap has undefined contents; without this fill the background around a shape would
    // be arbitrary.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPixmap pathwayHead(const QColor &fill, QSize size)
{
    QPixmap pixmap = pictureCanvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();
    QPainterPath path;
    // A triangle pointing down, kept 1 unit inside the edges so that the 1.2 wide outline is not
    // cut off. A width of 20 puts the tip at x = 10; w is a qreal, so odd widths keep their half.
    path.moveTo(1, 1);
    path.lineTo(w - 1, 1);
    path.lineTo(w / 2, h - 1);
    path.closeSubpath();
    p.setPen(QPen(fill.darker(135), 1.2));
    p.setBrush(fill);
    p.drawPath(path);
    return pixmap;
}

QPixmap resultMarker()
{
    const QSize size(19, 14);
    QPixmap pixmap = pictureCanvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.moveTo(9.5, 1);
    path.lineTo(18, 13);
    path.lineTo(1, 13);
    path.closeSubpath();
    p.setPen(QPen(QColor(0x20, 0x33, 0x4d), 1));
    p.setBrush(QColor(0x3a, 0x5a, 0x80));
    p.drawPath(path);
    return pixmap;
}

QPixmap tnmCheckMark()
{
    const QSize size(26, 26);
    QPixmap pixmap = pictureCanvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The disc has no outline; the pen for the tick is set after it is drawn.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2e, 0x9e, 0x44));
    p.drawEllipse(QRectF(1, 1, 24, 24));
    QPen tick(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(tick);
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(7, 13.5);
    path.lineTo(11.5, 18);
    path.lineTo(19, 8.5);
    p.drawPath(path);
    return pixmap;
}

QPixmap lightBulb()
{
    const QSize size(36, 44);
    QPixmap pixmap = pictureCanvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glow(QPointF(18, 15), 16);
    glow.setColorAt(0, QColor(0xff, 0xf7, 0xb0));
    glow.setColorAt(1, QColor(0xf5, 0xc8, 0x20));
    p.setPen(QPen(QColor(0xb0, 0x88, 0x10), 1.2));
    p.setBrush(glow);
    QPainterPath bulb;
    bulb.addEllipse(QRectF(4, 2, 28, 28));
    p.drawPath(bulb);
    p.setBrush(QColor(0x9a, 0xa0, 0xa8));
    p.setPen(QPen(QColor(0x60, 0x66, 0x70), 1));
    // The base starts at y = 29 while the bulb ends at 30, so it has to be drawn second to cover
    // the bulb's lower edge.
    p.drawRoundedRect(QRectF(11, 29, 14, 10), 2, 2);
    p.drawLine(QPointF(11, 32.5), QPointF(25, 32.5));
    p.drawLine(QPointF(11, 36), QPointF(25, 36));
    p.setBrush(QColor(0x60, 0x66, 0x70));
    p.drawEllipse(QRectF(15, 38.5, 6, 4));
    return pixmap;
}

QPixmap mouseMenuHint()
{
    const QSize size(90, 96);
    QPixmap pixmap = pictureCanvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body(25, 4, 40, 62);
    p.setPen(QPen(QColor(0x50, 0x58, 0x66), 1.5));
    p.setBrush(QColor(0xfa, 0xfb, 0xfc));
    p.drawRoundedRect(body, 19, 22);
    p.drawLine(QPointF(45, 4), QPointF(45, 30));
    p.drawLine(QPointF(26, 30), QPointF(64, 30));
    // The right button is the one that opens the menu.
    QPainterPath right;
    right.moveTo(45, 4.8);
    // Qt counts angles counter-clockwise from three o'clock, so this sweep runs clockwise from the
    // top of the ellipse, (45, 4.8), to its right end, (64, 26.8). It starts where moveTo left
    // off, so no extra edge appears.
    right.arcTo(QRectF(26, 4.8, 38, 44), 90, -90);
    right.lineTo(64, 29.2);
    right.lineTo(45, 29.2);
    right.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2d, 0x6c, 0xdf));
    p.drawPath(right);
    QFont font = p.font();
    font.setPixelSize(15);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0x2d, 0x6c, 0xdf));
    p.drawText(QRectF(0, 70, 90, 24), Qt::AlignCenter, QStringLiteral("Menu"));
    return pixmap;
}

QPixmap networkDrive()
{
    QPixmap pixmap = pictureCanvas({16, 16});
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient's centre lies up and left of the globe's centre at (8, 6), which puts the
    // highlight there.
    QRadialGradient globe(QPointF(6.5, 4.5), 6);
    globe.setColorAt(0, QColor(0x9f, 0xc0, 0xe8));
    globe.setColorAt(1, QColor(0x2d, 0x6c, 0xdf));
    p.setPen(QPen(QColor(0x1d, 0x4f, 0xae), 0.8));
    p.setBrush(globe);
    p.drawEllipse(QPointF(8, 6), 5, 5);
    p.setPen(QPen(QColor(255, 255, 255, 170), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(8, 6), 2, 5);
    p.drawLine(QPointF(3, 6), QPointF(13, 6));
    p.setPen(QPen(QColor(0x60, 0x66, 0x70), 1));
    p.setBrush(QColor(0xd5, 0xdb, 0xe3));
    // Drawn after the globe, whose lower edge reaches y = 11, so that the drive covers it.
    p.drawRoundedRect(QRectF(1.5, 10.5, 13, 4.5), 1, 1);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2e, 0x9e, 0x44));
    p.drawEllipse(QPointF(12, 12.75), 1, 1);
    return pixmap;
}

} // namespace orbika::ui
