#pragma once

#include <QColor>
#include <QPixmap>

namespace orbika::ui {

// A transparent pixmap of `size` at the screen's pixel ratio, to draw a picture on.
QPixmap pictureCanvas(QSize size);

// The small pictures of the main window, drawn at the screen's pixel ratio.
QPixmap pathwayHead(const QColor &fill, QSize size);
QPixmap resultMarker();
QPixmap tnmCheckMark();
QPixmap lightBulb();
QPixmap mouseMenuHint();
// The transfer window's icon, a drive under a globe: the style's network drive icon comes in 16 pixels only, and is
// drawn blurred at 200 %.
QPixmap networkDrive();

} // namespace orbika::ui
