#include "app/cli/CliIo.h"

#include "app/LocalSettings.h"
#include "app/cli/CliCommand.h"
#include "app/Accounts.h"
#include "sync/FileServer.h"

#include <QIODevice>
#include <QScopeGuard>
#include <QStringDecoder>

#include <algorithm>
#include <new>

namespace orbika {

void write(QIODevice &device, const QString &text)
{
    device.write(text.toUtf8());
}

// The lines of `text` without their control characters: IDs, accounts and file names come from the reports and may
// hold escape sequences that a terminal would act on.
QString printableLines(const QString &text)
{
    QStringList lines = text.split(u'\n');
    for (QString &line : lines)
        line = printableText(line);
    return lines.join(u'\n');
}

bool readInput(QIODevice &in, qint64 limit, const char *tooMuch, QByteArray &bytes, QIODevice &err)
{
    try {
        // The input may be a password: the block is wiped, and one reservation keeps a short input from moving.
        QByteArray block(qsizetype(std::min(limit + 1, MiB)), Qt::Uninitialized);
        const auto wiped = qScopeGuard([&block] { wipeSecret(block); });
        bytes = QByteArray();
        bytes.reserve(block.size());
        for (;;) {
            const qint64 got = in.read(block.data(), block.size());
            if (got < 0) {
                write(err, QStringLiteral("orbika-cli: cannot read standard input: %1\n").arg(in.errorString()));
                return false;
            }
            if (got == 0)
                return true;
            if (bytes.size() + got > limit) {
                wipeSecret(bytes);
                bytes = QByteArray();
                const QString size = limit >= 1024 * MiB ? QStringLiteral("%1 GB").arg(limit / (1024 * MiB))
                    : limit >= MiB                       ? QStringLiteral("%1 MB").arg(limit / MiB)
                                                         : QStringLiteral("%1 KB").arg(limit / 1024);
                write(err,
                      QStringLiteral("orbika-cli: standard input holds more than %1, %2\n")
                          .arg(size, QLatin1String(tooMuch)));
                return false;
            }
            bytes.append(block.constData(), qsizetype(got));
        }
    } catch (const std::bad_alloc &) {
        bytes = QByteArray();
        err.write("orbika-cli: standard input cannot be read: there is not enough memory for it\n");
        return false;
    }
}

int readSettingsOption(const QString &path, LocalSettings &settings, QIODevice &err)
{
    if (path.isEmpty())
        return 0;
    const SettingsReadResult read = readLocalSettings(path, settings);
    if (read.status == SettingsReadResult::Status::Missing) {
        write(err, QStringLiteral("orbika-cli: %1: no such file\n").arg(path));
        return CliExitUsage;
    }
    if (!read.ok()) {
        write(err, QStringLiteral("orbika-cli: %1\n").arg(read.message(path)));
        return CliExitUsage;
    }
    for (const SettingsReadResult::Clamped &clamped : read.clamped)
        write(err, QStringLiteral("orbika-cli: note: %1\n").arg(clamped.message(path)));
    return 0;
}

QString decodeInput(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    return text;
}

} // namespace orbika
