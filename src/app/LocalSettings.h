#pragma once

#include "calc/TestAccuracy.h"
#include "sync/FileServer.h"

#include <QList>
#include <QString>

class QIODevice;

namespace orbika {

class ProxyPasswordProtection;

// The values one installation may change for itself: the five test accuracies and the HTTP proxy, kept as the
// transfers take it.
struct LocalSettings
{
    TestAccuracies accuracies;
    FtpProxy proxy = {.enabled = false, .host = {}, .port = 21, .user = {}, .password = {}};

    bool operator==(const LocalSettings &) const = default;
};

// Outcome of reading the settings file. A read that stops at a bad line keeps what the lines before it set.
struct SettingsReadResult
{
    enum class Status {
        Loaded, // every value applied
        Missing, // no file: nothing applied, which is not an error
        TooShort, // fewer than 18 lines: nothing applied
        BadValue, // a line that is not a number (or a truth value) stopped the read; on line 17, a sealed
                  // password that cannot be opened: every other value is applied and the password is empty
        Unreadable, // the file exists but cannot be opened
        TooLarge // larger than MaxSettingsFileSize: no settings file, so nothing is read or applied
    };

    // A number outside its range, brought into it as the settings window does.
    struct Clamped
    {
        int line; // numbered from 0
        int value;
        int usedValue;
        int minimum;
        int maximum;

        // One line naming the file, the line (numbered from 1), the value read and the one used.
        QString message(const QString &fileName) const;
    };

    Status status = Status::Loaded;
    int line = -1; // the line that stopped the read, numbered from 0
    QString reason;
    QList<Clamped> clamped; // in the order of the lines

    bool ok() const { return status == Status::Loaded || status == Status::Missing; }
    // One line fit for the user, naming the file, the line and the reason.
    QString message(const QString &fileName) const;
};

inline constexpr int SettingsFileLines = 18;
// A settings file is under a kilobyte; a larger one is not read at all, so that a file that another program put
// there, of any size, costs no more memory than this.
inline constexpr qint64 MaxSettingsFileSize = 64 * 1024;
inline constexpr char SettingsFileName[] = "settaggi.nfo";

// Reads the settings file. A sealed proxy password is opened with `protection`; without one it is skipped (the
// password stays empty) and no key is looked at, which is all a caller that needs only the accuracies wants.
SettingsReadResult readLocalSettings(QIODevice &device, LocalSettings &settings,
                                     const ProxyPasswordProtection *protection = nullptr);
SettingsReadResult readLocalSettings(const QString &path, LocalSettings &settings,
                                     const ProxyPasswordProtection *protection = nullptr);

struct SettingsWriteResult
{
    enum class Status {
        Saved,
        BadValue, // a value the file cannot hold (a line break, a character outside Latin-1)
        PasswordNotSealed, // the proxy password could not be protected, so nothing was written
        Unwritable // the file or its folder cannot be written; an earlier file is left as it was
    };

    Status status = Status::Saved;
    QString reason;

    bool ok() const { return status == Status::Saved; }
    // One line fit for the user, naming the file and the reason.
    QString message(const QString &fileName) const;
};

// Writes the 18 lines, each ended by CR LF, in Latin-1. A proxy password is written sealed by `protection`; a
// non-empty password without one is refused rather than written readable.
SettingsWriteResult writeLocalSettings(QIODevice &device, const LocalSettings &settings,
                                       const ProxyPasswordProtection *protection = nullptr);
// Replaces the file through QSaveFile, so a failed write leaves the earlier file whole. Creates a missing folder. The
// file is readable and writable by its owner alone (0600), whatever the umask and the earlier file's mode: it holds
// the proxy's user and password.
SettingsWriteResult writeLocalSettings(const QString &path, const LocalSettings &settings,
                                       const ProxyPasswordProtection *protection = nullptr);

// Writes to `path` the settings file `basePath` with its ten accuracy lines replaced by `accuracies`; every other
// line, each line's ending and an accuracy line that already reads as its value are kept byte for byte (a sealed
// password stays sealed as it was). A password that the base holds readable is sealed with `protection`, or refused
// without one. An empty `basePath` writes the defaults with the accuracies. The file
// is written as writeLocalSettings writes it: whole or not at all, readable by its owner alone.
SettingsWriteResult writeSettingsWithAccuracies(const QString &path, const QString &basePath,
                                                const TestAccuracies &accuracies,
                                                const ProxyPasswordProtection *protection = nullptr);

// The user's configuration folder of the program, ~/.config/orbika: the same for the window and the command line,
// whichever executable runs, so that the settings and the proxy key one of them writes are the other's too.
QString userConfigFolder();

// Where the settings file lives: beside the executable when that folder is writable and not that of an installed
// program (a portable copy keeps its settings with it), otherwise in the user's configuration folder.
QString localSettingsPath();
QString localSettingsPath(const QString &programFolder, const QString &configFolder);

} // namespace orbika
