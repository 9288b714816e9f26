#pragma once

#include "base/WholeFile.h"
#include "reports/ReportEntries.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFileDevice>
#include <QList>
#include <QString>

#include <functional>

class QFile;
class QIODevice;

namespace orbika {

// The report database on disk. Entries are report texts in 8-bit (Latin-1) form, one per line.
//
// Two forms, told apart by the file's name alone, never by its content:
//  - open (".orb"): one entry a line. Read with a byte-order mark (UTF-8, UTF-16 LE or BE) taken into account,
//    otherwise as Latin-1; lines end at CR, LF or CR LF.
//  - scrambled (".eod"): the database text (every entry followed by CR LF) scrambled with the installation's
//    key and no filler, so one filler character and then two symbols per character, on a single line.
//
// A database is a report database when one of its lines at least holds a report tag (holdsReportTag): the readers
// refuse a file none of whose lines holds one, such as a picture or a text renamed, or a database scrambled with
// another installation's key, which decodes to bytes at random. Two contents hold no line at all and are the empty
// database: an empty open file (or a byte-order mark alone), and a scrambled file of one filler character, which is
// what the program writes for an empty list (a final line break after it is ignored). An empty scrambled file, or
// one that holds no key character, is refused.
//
// No line may be longer than MaxDatabaseEntrySize bytes, as it decodes for a scrambled file and as the file holds it
// for an open one: a report is a few hundred bytes, and the readers hold a whole line at a time.

enum class DatabaseForm { Unknown, Open, Scrambled };

// The form a path names: lower-cased, it holds ".eod" (scrambled) or ".orb" (open) anywhere. A path holding both,
// such as "x.orb.eod", is scrambled: the scrambled reading is the one that decides.
DatabaseForm databaseFormOfPath(const QString &path);

// Outcome of loading a database file. A failed load returns no entries; the caller keeps its list as it was.
struct DatabaseLoadResult
{
    bool ok = false;
    ReportEntries entries;
    // Open form only: the characters above 255 of a UTF-8 or UTF-16 file, and the byte sequences that are not valid
    // UTF-8, each of which an entry holds as '?'.
    qsizetype replacedCharacters = 0;
    QString message; // why it failed, or on success a note on replaced characters; names the file
    // On success: the decoded text of a scrambled file is empty or ends with CR LF, as every database the program
    // writes does. One that does not may have been cut off after its last line break; the readers take its last line
    // all the same. Always true for an open file, whose every line counts as ended.
    bool endsWithLineBreak = true;

    // Why it failed, for callers that word the message themselves; Other: only `message` says.
    enum class Problem {
        None,
        Unreadable,
        NotAFile,
        CutShort,
        OutOfMemory,
        UnknownForm,
        InvalidKey,
        NotDecodable,
        NotReports, // no line holds a report tag
        EntryTooLong, // a line longer than the limit
        Stopped, // the receiver of the entries asked to stop
        Other
    };
    Problem problem = Problem::None;
    QString reason; // Unreadable: the system's reason
    qint64 line = 0; // EntryTooLong: the line, counted from 1
    qint64 lineLimit = 0; // EntryTooLong: the limit it passed, in bytes
};

// The longest line the readers take.
inline constexpr qsizetype MaxDatabaseEntrySize = qsizetype(64) << 20;

// Reads the content of a file in the given form. `fileName` is only used in the messages. A scrambled content
// that does not decode with `key` (an odd number of key characters, or an invalid key) is an error.
DatabaseLoadResult readDatabase(QByteArrayView content, DatabaseForm form, QByteArrayView key, const QString &fileName);
// The same from a device, read from its position to its end; a scrambled one is decoded as it is read. A device of
// known size whose end comes sooner (a file that another program cuts meanwhile) is an error, and so is a content
// that needs more memory than there is. `maxEntrySize` is the longest line taken.
DatabaseLoadResult readDatabase(QIODevice &device, DatabaseForm form, QByteArrayView key, const QString &fileName,
                                qsizetype maxEntrySize = MaxDatabaseEntrySize);
// How much of a file the readers hold at once.
inline constexpr qsizetype DatabaseBlockSize = qsizetype(1) << 20;

// Receives the entries of a database in order, each as soon as it is complete; returns false to stop the reading.
using DatabaseEntrySink = std::function<bool(QByteArrayView entry)>;
// Reads `device` as readDatabase does, but hands each entry to `sink` instead of keeping it: the memory holds a
// block of the file and the entry being read, whatever the file's size. The entries are the same, in the same order,
// and so are the failures; but a failure can come after some entries have been handed on (a scrambled text that
// turns out odd, a file cut short), so a receiver that writes them must be able to take them back. The result holds
// no entries. `blockSize` is how many bytes are read at a time, `maxEntrySize` the longest line taken: the memory
// then holds that much at most for the entry being read. Whether a line holds a report tag is known only at the end:
// a file that holds none is refused after its entries have been handed on.
DatabaseLoadResult readDatabaseEntries(QIODevice &device, DatabaseForm form, QByteArrayView key,
                                       const QString &fileName, const DatabaseEntrySink &sink,
                                       qsizetype blockSize = DatabaseBlockSize,
                                       qsizetype maxEntrySize = MaxDatabaseEntrySize);
// The same for the file at `path`, read in the given form whatever its name, with the checks of loadDatabaseFile.
DatabaseLoadResult streamDatabaseFile(const QString &path, DatabaseForm form, QByteArrayView key,
                                      const QString &fileName, const DatabaseEntrySink &sink);

// Reads the file at `path` in the form its name gives; a name of neither form is an error.
DatabaseLoadResult loadDatabaseFile(const QString &path, QByteArrayView key);

// Opens the file at `path` for reading as the loads do: a regular file only, never a folder, a device or a pipe
// (whose opening may wait for ever for a writer). Failure: NotAFile or Unreadable, the message naming `fileName`.
DatabaseLoadResult openRegularFile(const QString &path, const QString &fileName, QFile &file);
// Reads the file at `path` in the given form, whatever its name; `fileName` is only used in the messages. Only a
// regular file is read; one that changes size while it is read, or needs more memory than there is, is an error.
DatabaseLoadResult loadDatabaseFile(const QString &path, DatabaseForm form, QByteArrayView key,
                                    const QString &fileName);
// The scrambled file content of a list (empty only when the key is invalid).
QByteArray scrambledDatabaseText(const ReportEntries &entries, QByteArrayView key);

// Writes the list as a scrambled database file.
FileSaveResult saveDatabaseFile(const QString &path, const ReportEntries &entries, QByteArrayView key);

} // namespace orbika
