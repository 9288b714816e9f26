#pragma once

#include <QString>
#include <QStringList>

namespace orbika {

// The command line of `orbika`: one optional report database to open, `orbika [FILE.eod | FILE.orb]`, as a file
// manager passes it (a path, or a file:// address). Nothing else: Qt's own options are taken out before.
struct ProgramArguments
{
    QString databaseFile; // absolute; empty when none was given
    QString error; // why the command line was refused, one line; empty when it was accepted

    bool ok() const { return error.isEmpty(); }
};

// `arguments` as QCoreApplication::arguments() gives them, the program first. A relative path is taken from
// `currentFolder`. Whether the file exists and holds a database is for the load to tell, in the window.
ProgramArguments parseProgramArguments(const QStringList &arguments, const QString &currentFolder);

inline constexpr char ProgramUsage[] = "Usage: orbika [FILE.eod | FILE.orb]";

} // namespace orbika
