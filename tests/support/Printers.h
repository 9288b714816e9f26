/*
 * Lets GoogleTest print strings, string lists and report entries as readable text when a
 * comparison fails.
 */
#pragma once

#include "reports/ReportEntries.h"

#include <QString>
#include <QStringList>

#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '[';
    for (const QString &text : list)
        *os << '"' << text.toStdString() << "\", ";
    *os << ']';
}

inline void PrintTo(const orbika::ReportEntries &entries, std::ostream *os)
{
    *os << entries.size() << " entries: [";
    // Bytes such as a line feed come out percent-encoded (%0A), so binary entries stay on one
    // readable line.
    for (const QByteArrayView entry : entries)
        *os << '"' << entry.toByteArray().toPercentEncoding(" <>_!/?").toStdString() << "\", ";
    *os << ']';
}
