#pragma once

class QApplication;

namespace orbika::ui {

// Applies the visual style "Orbika Skin 3"; without it the program runs with the default look.
bool applyOrbikaStyle(QApplication &app);

// The program's entry set-up, shared by the program and the tools that start it the same way: names, title, the
// quitting rule (the splash hides while a session runs, so the last window closing must not end the program) and
// the visual style. The window icon follows once the first window has been painted.
void setUpApplication(QApplication &app);

} // namespace orbika::ui
