#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class QIODevice;

namespace orbika {

struct LocalSettings;

constexpr qint64 MiB = qint64(1) << 20;

void write(QIODevice &device, const QString &text);

// The lines of `text` without their control characters: IDs, accounts and file names come from the reports and may
// hold escape sequences that a terminal would act on.
QString printableLines(const QString &text);

// Standard input whole, up to `limit` bytes: a device such as /dev/zero never ends, and reading it to its end would
// take all the memory there is before failing. False after one line on `err` that names standard input.
bool readInput(QIODevice &in, qint64 limit, const char *tooMuch, QByteArray &bytes, QIODevice &err);

// Reads the settings file that --settings names into `settings`, saying on `err` which values it brought into their
// range. Returns 0 or the exit code after the message.
int readSettingsOption(const QString &path, LocalSettings &settings, QIODevice &err);

// Report texts are 8-bit; a terminal or a script may hand them over as UTF-8.
QString decodeInput(const QByteArray &bytes);

} // namespace orbika
