#include "ConfigFile.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>

namespace orbika::configfile {

ConfigReadResult failure(ConfigReadResult::Status status, const QString &fileName, int line, const QString &key,
                         const QString &reason)
{
    ConfigReadResult result;
    result.status = status;
    result.line = line;
    result.key = key;
    result.message = line > 0 ? QStringLiteral("%1, line %2: %3").arg(fileName).arg(line).arg(reason)
                              : QStringLiteral("%1: %2").arg(fileName, reason);
    return result;
}

QString quotedWord(const QString &text)
{
    constexpr qsizetype MaxQuoted = 8;
    const bool plain = text.size() <= MaxQuoted && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
                           return (c.isLetterOrNumber() && c.unicode() < 128) || c == u'-' || c == u'+' || c == u'.';
                       });
    return plain ? QStringLiteral("'%1'").arg(text) : QString();
}

ConfigReadResult readLines(QIODevice &device, const QString &fileName, QList<Line> &lines)
{
    if (!device.isOpen() && !device.open(QIODevice::ReadOnly))
        return failure(ConfigReadResult::Status::Unreadable, fileName, 0, {},
                       QStringLiteral("cannot be read (%1)").arg(device.errorString()));
    if (!device.isReadable())
        return failure(ConfigReadResult::Status::Unreadable, fileName, 0, {},
                       QStringLiteral("cannot be read (not open for reading)"));

    QByteArray bytes = device.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);

    lines.clear();
    const QList<QByteArray> rawLines = bytes.split('\n');
    for (qsizetype i = 0; i < rawLines.size(); ++i) {
        QByteArray raw = rawLines.at(i);
        if (i == rawLines.size() - 1 && raw.isEmpty())
            break; // the break that ends the last line
        if (raw.endsWith('\r'))
            raw.chop(1);
        const int number = int(i + 1);
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(raw);
        if (utf8.hasError())
            return failure(ConfigReadResult::Status::Malformed, fileName, number, {},
                           QStringLiteral("is not UTF-8 text"));
        lines.append({number, std::move(text)});
    }
    return {};
}

ConfigReadResult open(QFile &file)
{
    if (!file.exists())
        return failure(ConfigReadResult::Status::Missing, file.fileName(), 0, {}, QStringLiteral("no such file"));
    if (!file.open(QIODevice::ReadOnly))
        return failure(ConfigReadResult::Status::Unreadable, file.fileName(), 0, {},
                       QStringLiteral("cannot be read (%1)").arg(file.errorString()));
    return {};
}

} // namespace orbika::configfile
