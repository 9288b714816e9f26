#pragma once

#include <QString>

namespace orbika {

// Whether `folder`, the executable's folder, is that of an installed program: a system folder of programs
// (/usr/bin, /usr/local/bin...) or the bin folder of an installed tree, told by the desktop entry that the
// installation puts in ../share/applications. An installed program reads and writes nothing beside its
// executable: its configuration comes from /etc/orbika and its writable files go to the user's folders. Any other
// folder (a build tree, a copy unpacked in a folder of its own) keeps its files with the program.
bool isInstalledProgramFolder(const QString &folder);

} // namespace orbika
