#pragma once

#include "base/UiTexts.h"

#include <optional>

namespace orbika::ui {

// The language the windows follow once one is chosen (the main window's first activation, its Language menu).
// Choosing it installs that language's catalogue on the application, and the windows retranslate on the
// QEvent::LanguageChange that Qt sends: before it returns, even when the same language is chosen again. Each window
// that follows the language reads interfaceLanguage() in its changeEvent; a window keeps its texts while no language
// is chosen. Qt's own texts are switched apart (app/ui/QtTranslations.h). Without a language (tests), the catalogue
// comes off the application.
void setInterfaceLanguage(std::optional<Language> language);
std::optional<Language> interfaceLanguage();

} // namespace orbika::ui
