#pragma once

#include "app/InstallationConfig.h"

#include <QList>

class QFile;

// What the readers of the installation's files share: opening, line splitting and the messages.
namespace orbika::configfile {

struct Line
{
    int number; // from 1
    QString text;
};

ConfigReadResult failure(ConfigReadResult::Status status, const QString &fileName, int line, const QString &key,
                         const QString &reason);

// `text` in quotes when it is a short plain word, such as a mistyped port or role, or empty. Anything longer, or
// holding blanks or signs, may be a password, a hash or two lines run together, and is never quoted back.
QString quotedWord(const QString &text);

// Reads the whole device as UTF-8 lines (LF or CR LF; a leading byte order mark is dropped). Fails on a device that
// cannot be read or a line that is not UTF-8.
ConfigReadResult readLines(QIODevice &device, const QString &fileName, QList<Line> &lines);

// Opens `file` for reading: Loaded, Missing or Unreadable.
ConfigReadResult open(QFile &file);

} // namespace orbika::configfile
