#pragma once

#include "app/LocalSettings.h"
#include "base/UiTexts.h"

#include <QString>

namespace orbika::ui {

// The messages about the local settings file, in the interface's language. Each names the file; a reason the
// system gave is quoted as it is.

// Why the local settings were not read (a file too short goes to the status line instead), or not saved.
QString settingsReadMessage(Language language, const QString &path, const SettingsReadResult &read);
QString settingsWriteMessage(Language language, const QString &path, const SettingsWriteResult &written);

} // namespace orbika::ui
