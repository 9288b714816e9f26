#pragma once

#include <QColor>
#include <QPixmap>

namespace orbika::ui {

// The small pictures of the main window, drawn at the screen's pixel ratio.
QPixmap pathwayHead(const QColor &fill, QSize size);
QPixmap resultMarker();
QPixmap tnmCheckMark();
QPixmap lightBulb();
QPixmap mouseMenuHint();

} // namespace orbika::ui
