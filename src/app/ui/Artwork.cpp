#include "Artwork.h"

#include "base/ui/Pictures.h"

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <mutex>
#include <optional>
#include <utility>

namespace orbika::ui {

namespace {

void drawSplashStrip(QPainter &p, QSize size)
{
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, size.height());
    fill.setColorAt(0, QColor(0x20, 0x46, 0x6f));
    fill.setColorAt(1, QColor(0x2d, 0x6c, 0xdf));
    p.fillRect(QRect(QPoint(), size), fill);
    // A column of nodes along a line: the stations of the mediastinum, from the top down.
    p.setPen(QPen(QColor(255, 255, 255, 90), 2));
    const qreal x = size.width() / 2.0;
    p.drawLine(QPointF(x, 24), QPointF(x, size.height() - 24));
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 7; ++i) {
        const qreal y = 36 + i * (size.height() - 72) / 6.0;
        p.setBrush(i == 4 ? QColor(0xff, 0xd2, 0x4a) : QColor(255, 255, 255, 200));
        p.drawEllipse(QPointF(x, y), i == 4 ? 7 : 5, i == 4 ? 7 : 5);
    }
}

void drawOrbikaLogo(QPainter &p, QSize size)
{
    p.setRenderHint(QPainter::Antialiasing);
    const qreal h = size.height();
    // Two lobes and the trachea, with one marked node; the name beside it is text of the window.
    const QRectF mark(0, 0, h, h);
    QPainterPath trachea;
    trachea.moveTo(mark.center().x(), mark.top() + h * 0.08);
    trachea.lineTo(mark.center().x(), mark.top() + h * 0.45);
    p.setPen(QPen(QColor(0x20, 0x46, 0x6f), h * 0.06, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(trachea);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x9f, 0xc0, 0xe8));
    p.drawEllipse(QRectF(mark.left() + h * 0.06, mark.top() + h * 0.3, h * 0.38, h * 0.62));
    p.drawEllipse(QRectF(mark.left() + h * 0.56, mark.top() + h * 0.3, h * 0.38, h * 0.62));
    p.setBrush(QColor(0xe0, 0x3a, 0x3a));
    p.drawEllipse(QPointF(mark.center().x(), mark.top() + h * 0.5), h * 0.07, h * 0.07);
}

using Draw = void (*)(QPainter &, QSize);

QPixmap drawn(Draw draw, QSize size)
{
    QPixmap pixmap = pictureCanvas(size);
    QPainter p(&pixmap);
    draw(p, size);
    return pixmap;
}

// A picture drawn ahead into an image, which QPainter may fill on any thread: the same pixels as pictureCanvas()
// gives a transparent pixmap.
QImage drawnAhead(Draw draw, QSize size, qreal ratio)
{
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    draw(p, size);
    return image;
}

struct Prepared
{
    std::mutex mutex;
    std::optional<QImage> strip;
    std::optional<QImage> logo;
};

Prepared &prepared()
{
    static Prepared p;
    return p;
}

QPixmap takeOrDraw(std::optional<QImage> Prepared::*slot, Draw draw, QSize size)
{
    Prepared &p = prepared();
    std::optional<QImage> image;
    {
        std::lock_guard lock(p.mutex);
        image = std::exchange(p.*slot, std::nullopt);
    }
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    if (image && image->deviceIndependentSize() == QSizeF(size) && image->devicePixelRatio() == ratio)
        return QPixmap::fromImage(std::move(*image), Qt::NoOpaqueDetection); // kept as drawn, with its alpha
    return drawn(draw, size);
}

} // namespace

QPixmap splashStrip(QSize size)
{
    return takeOrDraw(&Prepared::strip, drawSplashStrip, size);
}

QPixmap orbikaLogo(QSize size)
{
    return takeOrDraw(&Prepared::logo, drawOrbikaLogo, size);
}

void prepareSplashArtwork(qreal ratio)
{
    QImage strip = drawnAhead(drawSplashStrip, SplashStripSize, ratio);
    QImage logo = drawnAhead(drawOrbikaLogo, SplashLogoSize, ratio);
    Prepared &p = prepared();
    std::lock_guard lock(p.mutex);
    p.strip = std::move(strip);
    p.logo = std::move(logo);
}

} // namespace orbika::ui
