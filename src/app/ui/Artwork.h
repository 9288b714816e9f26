#pragma once

#include <QPixmap>

namespace orbika::ui {

// The pictures of the splash and the terms window, drawn at the screen's pixel ratio.
QPixmap splashStrip(QSize size);
QPixmap orbikaLogo(QSize size); // the mark alone, `size` square

} // namespace orbika::ui
