#pragma once

#include "base/UiTexts.h"

#include <QString>

namespace orbika::ui {

// Qt's own texts (the standard buttons of message boxes, the file and input dialogs) follow the interface's
// language through Qt's translation of itself, the language's `qtCatalogue`. Where the language has none, or it is
// not installed, they stay English and nothing else changes.
void useQtTexts(Language language);
// The language Qt's texts are in now.
Language qtTextsLanguage();
// Where Qt's translation files are looked for; empty: where Qt keeps them. For tests.
void setQtTranslationsFolder(const QString &folder);

} // namespace orbika::ui
