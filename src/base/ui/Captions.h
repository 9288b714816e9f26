#pragma once

#include "base/UiTexts.h"

#include <span>

class QWidget;

namespace orbika::ui {

// Sets the captions of the controls under `root`, found by object name, in a language or (without one)
// as designed. The control "window" is the window title of `root`. An option button (role "option") whose caption
// is too wide for it draws the caption smaller.
void applyCaptions(QWidget *root, std::span<const Caption> captions, std::optional<Language> language);

} // namespace orbika::ui
