#pragma once

class QApplication;

namespace orbika::ui {

// Applies the visual style "Orbika Skin 3"; without it the program runs with the default look.
bool applyOrbikaStyle(QApplication &app);

} // namespace orbika::ui
