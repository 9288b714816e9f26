#pragma once

#include <QPixmap>

namespace orbika::ui {

// The pictures of the splash and the terms window, drawn at the screen's pixel ratio.
QPixmap splashStrip(QSize size);
QPixmap orbikaLogo(QSize size); // the mark alone, `size` square

inline constexpr QSize SplashStripSize(64, 309);
inline constexpr QSize SplashLogoSize(84, 84);

// Draws the splash's strip and logo ahead at the screen's pixel ratio `ratio`, from any thread, so that the splash
// only takes them (the process's first antialiased drawing is a good part of building the splash). Each is taken
// once, by the first splashStrip() or orbikaLogo() of its size at that ratio; any other is drawn on the spot.
void prepareSplashArtwork(qreal ratio);

} // namespace orbika::ui
