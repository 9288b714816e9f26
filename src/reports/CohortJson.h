#pragma once

#include "reports/CohortStatistics.h"

#include <QByteArray>
#include <QString>

#include <charconv>
#include <cstdint>
#include <optional>

namespace orbika {

// JSON's own writing of the cohort's figures: keys, numbers with every digit that tells them apart (null for none),
// texts escaped as JSON wants, and objects and arrays; the commas go where they belong.
class JsonWriter
{
public:
    QByteArray &bytes() { return m_out; }

    JsonWriter &key(const char *name)
    {
        separate();
        m_out += '"';
        m_out += name;
        m_out += "\":";
        m_first = true; // the value follows without a comma
        return *this;
    }
    void number(std::optional<double> value)
    {
        separate();
        if (!value) {
            m_out += "null";
            return;
        }
        char buffer[32];
        // The shortest text that reads back as the same double: every significant digit it has.
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, *value).ptr;
        m_out.append(buffer, end - buffer);
    }
    void integer(std::int64_t value)
    {
        separate();
        char buffer[24];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        m_out.append(buffer, end - buffer);
    }
    void truth(bool value)
    {
        separate();
        m_out += value ? "true" : "false";
    }
    void null()
    {
        separate();
        m_out += "null";
    }
    void text(const std::optional<QString> &value)
    {
        separate();
        if (!value) {
            m_out += "null";
            return;
        }
        m_out += '"';
        for (const char c : value->toUtf8()) {
            const auto byte = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                m_out += '\\';
                m_out += c;
            } else if (byte < 0x20) {
                static const char hex[] = "0123456789abcdef";
                m_out += "\\u00";
                m_out += hex[byte >> 4];
                m_out += hex[byte & 15];
            } else {
                m_out += c;
            }
        }
        m_out += '"';
    }
    void open(char bracket)
    {
        separate();
        m_out += bracket;
        m_first = true;
    }
    void close(char bracket)
    {
        m_out += bracket;
        m_first = false;
    }

private:
    void separate()
    {
        if (!m_first)
            m_out += ',';
        m_first = false;
    }

    QByteArray m_out;
    bool m_first = true;
};

// The ends of an interval, or none.
inline std::optional<double> lowOf(const std::optional<stats::Interval> &interval)
{
    return interval ? std::optional<double>(interval->low) : std::nullopt;
}

inline std::optional<double> highOf(const std::optional<stats::Interval> &interval)
{
    return interval ? std::optional<double>(interval->high) : std::nullopt;
}

} // namespace orbika
