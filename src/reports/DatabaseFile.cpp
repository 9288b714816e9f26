#include "DatabaseFile.h"

#include "reports/TextScrambler.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QSaveFile>
#include <QStringDecoder>

#include <cerrno>

#include <unistd.h>

namespace orbika {

namespace {

QString shownName(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

DatabaseLoadResult loadFailure(const QString &message)
{
    DatabaseLoadResult result;
    result.message = message;
    result.problem = DatabaseLoadResult::Problem::Other;
    return result;
}

DatabaseLoadResult loadFailure(DatabaseLoadResult::Problem problem, const QString &message, const QString &reason = {})
{
    DatabaseLoadResult result = loadFailure(message);
    result.problem = problem;
    result.reason = reason;
    return result;
}

// Lines ending at CR, LF or CR LF; the last line counts without a break, an empty tail does not.
QList<QByteArray> splitAnyLineBreak(QByteArrayView text)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.append(text.sliced(start, i - start).toByteArray());
            if (c == '\r' && i + 1 < n && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.sliced(start).toByteArray());
    return lines;
}

} // namespace

DatabaseForm databaseFormOfPath(const QString &path)
{
    QString lowered = path;
    for (QChar &c : lowered) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    if (lowered.contains(QLatin1String(".eod")))
        return DatabaseForm::Scrambled;
    if (lowered.contains(QLatin1String(".orb")))
        return DatabaseForm::Open;
    return DatabaseForm::Unknown;
}

QByteArray databaseText(const QList<QByteArray> &entries)
{
    qsizetype size = 0;
    for (const QByteArray &entry : entries)
        size += entry.size() + 2;
    QByteArray text;
    text.reserve(size);
    for (const QByteArray &entry : entries) {
        text += entry;
        text += "\r\n";
    }
    return text;
}

QList<QByteArray> splitDatabaseText(QByteArrayView text)
{
    QList<QByteArray> entries;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype breakAt = text.indexOf(QByteArrayView("\r\n"), start);
        if (breakAt < 0) {
            entries.append(text.sliced(start).toByteArray());
            break;
        }
        entries.append(text.sliced(start, breakAt - start).toByteArray());
        start = breakAt + 2;
    }
    return entries;
}

OpenDatabaseContent readOpenDatabase(QByteArrayView bytes)
{
    OpenDatabaseContent content;
    QStringConverter::Encoding encoding;
    qsizetype markSize = 0;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        encoding = QStringConverter::Utf8;
        markSize = 3;
    } else if (bytes.startsWith("\xFF\xFE")) {
        encoding = QStringConverter::Utf16LE;
        markSize = 2;
    } else if (bytes.startsWith("\xFE\xFF")) {
        encoding = QStringConverter::Utf16BE;
        markSize = 2;
    } else {
        // No mark: the 8-bit code page, one byte one character.
        content.entries = splitAnyLineBreak(bytes);
        return content;
    }
    // Stateless: a cut-off sequence at the end becomes a replacement character instead of vanishing.
    QStringDecoder decoder(encoding, QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes.sliced(markSize));
    QByteArray latin1(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c > 0xff) {
            latin1[i] = '?';
            ++content.replacedCharacters;
        } else {
            latin1[i] = char(c);
        }
    }
    content.entries = splitAnyLineBreak(latin1);
    return content;
}

DatabaseLoadResult readDatabase(QByteArrayView content, DatabaseForm form, QByteArrayView key, const QString &fileName)
{
    DatabaseLoadResult result;
    switch (form) {
    case DatabaseForm::Unknown:
        return loadFailure(DatabaseLoadResult::Problem::UnknownForm,
            QStringLiteral("%1 cannot be loaded: a database file is named *.eod (scrambled) or *.orb "
                           "(open)")
                .arg(shownName(fileName)));
    case DatabaseForm::Open: {
        OpenDatabaseContent open = readOpenDatabase(content);
        result.entries = std::move(open.entries);
        result.replacedCharacters = open.replacedCharacters;
        if (open.replacedCharacters > 0)
            result.message = QStringLiteral("%1: %2 character(s) that a report cannot hold were read as '?'")
                                 .arg(shownName(fileName))
                                 .arg(open.replacedCharacters);
        break;
    }
    case DatabaseForm::Scrambled: {
        if (!isValidScramblerKey(QString::fromLatin1(key)))
            return loadFailure(DatabaseLoadResult::Problem::InvalidKey,
                QStringLiteral("%1 cannot be loaded: the installation's scrambler key is not valid")
                    .arg(shownName(fileName)));
        const std::optional<QByteArray> text = unscrambleBytes(content, key);
        if (!text)
            return loadFailure(DatabaseLoadResult::Problem::NotDecodable,
                QStringLiteral("%1 cannot be loaded: it is not a scrambled database of this "
                               "installation (it does not decode with its key)")
                    .arg(shownName(fileName)));
        result.entries = splitDatabaseText(*text);
        break;
    }
    }
    result.ok = true;
    return result;
}

DatabaseLoadResult readDatabase(QIODevice &device, DatabaseForm form, QByteArrayView key, const QString &fileName)
{
    const QByteArray content = device.readAll();
    const auto *file = qobject_cast<const QFileDevice *>(&device);
    if (file && file->error() != QFileDevice::NoError)
        return loadFailure(DatabaseLoadResult::Problem::Unreadable,
            QStringLiteral("%1 cannot be read: %2").arg(shownName(fileName), device.errorString()),
            device.errorString());
    return readDatabase(content, form, key, fileName);
}

DatabaseLoadResult loadDatabaseFile(const QString &path, QByteArrayView key)
{
    return loadDatabaseFile(path, databaseFormOfPath(path), key, path);
}

DatabaseLoadResult loadDatabaseFile(const QString &path, DatabaseForm form, QByteArrayView key,
                                    const QString &fileName)
{
    if (form == DatabaseForm::Unknown)
        return readDatabase(QByteArrayView(), form, key, fileName);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return loadFailure(DatabaseLoadResult::Problem::Unreadable,
            QStringLiteral("%1 cannot be read: %2").arg(shownName(fileName), file.errorString()), file.errorString());
    // A large scrambled database is read in place rather than copied: half of a 100 MB load went into the copy.
    if (file.size() > 0) {
        if (const uchar *mapped = file.map(0, file.size())) {
            const auto *bytes = reinterpret_cast<const char *>(mapped);
            DatabaseLoadResult result = readDatabase(QByteArrayView(bytes, file.size()), form, key, fileName);
            file.unmap(const_cast<uchar *>(mapped));
            return result;
        }
    }
    return readDatabase(file, form, key, fileName);
}

QByteArray scrambledDatabaseText(const QList<QByteArray> &entries, QByteArrayView key)
{
    return scrambleBytes(databaseText(entries), key, 0, 0);
}

FileSaveResult saveFileWhole(const QString &path, QByteArrayView bytes)
{
    const QString reason = replaceFileWhole(path, bytes);
    if (!reason.isEmpty())
        return FileSaveResult { false, QStringLiteral("%1 cannot be written: %2").arg(shownName(path), reason),
            reason };
    return { true, {} };
}

QString replaceFileWhole(const QString &path, QByteArrayView bytes, QFileDevice::Permissions permissions)
{
    QSaveFile file(path);
    // Unbuffered, so that a write that fails says so at once. Buffered bytes would go out in commit(), which
    // takes no notice of a failed flush and would put a cut file in place of the earlier one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    const auto failure = [&file](const QString &reason) {
        file.cancelWriting();
        return reason;
    };
    if (permissions && !file.setPermissions(permissions))
        return failure(file.errorString());
    qsizetype written = 0;
    while (written < bytes.size()) {
        // A full disk first shortens a write; the next one fails with the system's reason.
        const qint64 count = file.write(bytes.data() + written, bytes.size() - written);
        if (count <= 0)
            return failure(file.errorString());
        written += count;
    }
    // commit() syncs but does not check the sync, and some file systems report a full disk only there.
    if (::fsync(file.handle()) != 0 && errno != EINVAL)
        return failure(qt_error_string(errno));
    if (!file.commit())
        return file.errorString();
    return {};
}

FileSaveResult saveDatabaseFile(const QString &path, const QList<QByteArray> &entries, QByteArrayView key)
{
    const QByteArray scrambled = scrambledDatabaseText(entries, key);
    if (scrambled.isEmpty())
        return {
            false,
            QStringLiteral("%1 cannot be written: the installation's scrambler key is not valid").arg(shownName(path))
        };
    return saveFileWhole(path, scrambled);
}

} // namespace orbika
