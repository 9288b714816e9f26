#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace orbika {

// The database forms read and written whole, in the plainest way: what the streaming readers and writers of
// reports/DatabaseFile.h must give, block by block, for any content. Tests and fuzzers compare against them.

// Every entry followed by CR LF; the empty list gives the empty text.
QByteArray databaseText(const QList<QByteArray> &entries);
// The entries of a database text, split at each CR LF pair; a final break makes no empty entry. A lone CR or LF
// stays inside its entry.
QList<QByteArray> splitDatabaseText(QByteArrayView text);

// The entries of an open database file. A character above 255 from a UTF-8 or UTF-16 file cannot be part of an
// entry: it is read as '?' and counted in `replacedCharacters`; so is a byte sequence that is not valid UTF-8.
struct OpenDatabaseContent
{
    QList<QByteArray> entries;
    qsizetype replacedCharacters = 0;
    // False when the file has lines and none of them holds a report tag: it is no report database.
    bool isReportDatabase = true;
};
OpenDatabaseContent readOpenDatabase(QByteArrayView bytes);

// The scrambled file content of a list (empty only when the key is invalid).
QByteArray scrambledDatabaseText(const QList<QByteArray> &entries, QByteArrayView key);

} // namespace orbika
