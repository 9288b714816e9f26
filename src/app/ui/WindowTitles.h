#pragma once

class QApplication;

namespace orbika::ui {

// Every window's title reaches the window manager as the window gives it. Qt would put the program's name in the
// place of an empty title (and, with an application display name set, after every title): on X11 a window without
// a title gets an empty one instead. Other platforms keep Qt's behaviour.
void keepWindowTitlesExact(QApplication &app);

} // namespace orbika::ui
