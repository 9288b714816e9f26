#pragma once

#include "calc/TestAccuracy.h"

#include <QString>

class QIODevice;

namespace orbika {

// The values one installation may change for itself: the five test accuracies and the HTTP proxy.
struct LocalSettings
{
    TestAccuracies accuracies;
    bool proxyEnabled = false;
    QString proxyHost;
    int proxyPort = 21;
    QString proxyUser;
    QString proxyPassword;

    bool operator==(const LocalSettings &) const = default;
};

// Outcome of reading the settings file. A read that stops at a bad line keeps what the lines before it set.
struct SettingsReadResult
{
    enum class Status {
        Loaded,    // every value applied
        Missing,   // no file: nothing applied, which is not an error
        TooShort,  // fewer than 18 lines: nothing applied
        BadValue,  // a line that is not a number (or a truth value) stopped the read
        Unreadable // the file exists but cannot be opened
    };

    Status status = Status::Loaded;
    int line = -1;   // the line that stopped the read, numbered from 0
    QString reason;

    bool ok() const { return status == Status::Loaded || status == Status::Missing; }
    // One line fit for the user, naming the file, the line and the reason.
    QString message(const QString &fileName) const;
};

inline constexpr int SettingsFileLines = 18;

SettingsReadResult readLocalSettings(QIODevice &device, LocalSettings &settings);
SettingsReadResult readLocalSettings(const QString &path, LocalSettings &settings);

} // namespace orbika
