#pragma once

#include <QString>

namespace orbika {

// Registers, for the current user, the file types of scrambled (.eod) and plain (.orb) report databases with
// the desktop (shared-mime-info and a desktop entry), and makes Orbika their default application.
struct FileAssociationResult
{
    bool written = false; // the type definitions and the desktop entry are in place
    QString mimePackagePath; // the type definitions
    QString desktopFilePath; // the desktop entry
    QString error;
};

inline constexpr char EncryptedDatabaseType[] = "application/x-orbika-eod";
inline constexpr char PlainDatabaseType[] = "application/x-orbika-orb";

// `dataHome` is the user's data folder (XDG_DATA_HOME, by default ~/.local/share). With `runDesktopTools`, the
// desktop's own tools (update-mime-database, update-desktop-database, xdg-mime) are started when present; their
// outcome is not awaited.
FileAssociationResult claimFileExtension(const QString &executable, const QString &dataHome = {},
                                         bool runDesktopTools = true);

// The two files' contents, for the executable given: the files that `cmake --install` puts in share/mime/packages
// and share/applications (src/resources/orbika.xml and orbika.desktop), with the entry's Exec line naming
// `executable` instead of `orbika` from the PATH.
QByteArray mimePackageXml();
QByteArray desktopEntry(const QString &executable);

} // namespace orbika
