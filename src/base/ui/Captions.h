#pragma once

#include "base/UiTexts.h"

#include <optional>

class QWidget;

namespace orbika::ui {

// The captions of one window's controls: the catalogue's texts "cap.<window>.<objectName>", and
// "cap.<window>.window" for the window's title. A control without a text of its own keeps what it reads.
struct CaptionSet
{
    const char *window;
};
CaptionSet mainWindowCaptions();
CaptionSet settingsWindowCaptions();
CaptionSet petPromptCaptions();

// Sets the captions of the controls under `root`, found by object name, in a language or (without one) as designed:
// the Italian caption, unless the window was designed with another text. The controls of other windows that `root`
// owns are left alone (the windows share control names such as Label1). An option button (role "option") whose
// caption is too wide for it draws the caption smaller.
void applyCaptions(QWidget *root, CaptionSet captions, std::optional<Language> language);

} // namespace orbika::ui
