#pragma once

#include "base/UiTexts.h"
#include "reports/DatabaseFile.h"

#include <QString>

namespace orbika::ui {

// The windows' messages about files, in the interface's language. Each names the file; a reason the system gave is
// quoted as it is.

// Why a database file was not loaded; after a load, the note on characters read as '?', or nothing.
QString databaseLoadMessage(Language language, const QString &path, const DatabaseLoadResult &loaded);
// Why a file was not written. A database file also fails when the installation's scrambler key is not valid.
QString fileSaveMessage(Language language, const QString &path, const FileSaveResult &saved);
QString databaseSaveMessage(Language language, const QString &path, const FileSaveResult &saved,
                            QByteArrayView scramblerKey);

} // namespace orbika::ui
