#pragma once

#include "reports/ReportDatabase.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace orbika {

class CalculatorState;

inline constexpr char UnknownAccount[] = "unknown";

// Who signs the session's reports and how their codes are made: the account's name (UnknownAccount outside a
// session), the address the web submission sends with a report, and the installation's scrambler key of the codes
// and the scrambled files.
struct ReportAccount
{
    QString name = QString::fromLatin1(UnknownAccount);
    QString email;
    QByteArray scramblerKey;
};

// What a session keeps of its reports for every command that works on them, whichever window it belongs to: the
// calculator whose inputs make the current report, the account that signs it, the report list with its unsaved
// flag, and the current report's code as last made or read.
class ReportSession
{
public:
    explicit ReportSession(CalculatorState &calculator);

    CalculatorState &calculator() const { return m_calculator; }
    const ReportAccount &account() const { return m_account; }
    ReportAccount &account() { return m_account; }
    ReportDatabase &list() { return m_list; }
    const ReportDatabase &list() const { return m_list; }

    // The current report's text, signed by the account and dated today.
    QString currentReportText() const;

    struct MadeCode
    {
        std::optional<QString> code; // empty when the key cannot scramble
        const char *refusal = nullptr; // with no code: the key of the text that says why
    };
    // The current report as a code, which becomes the current code. Refused, the current code cleared, when the ID
    // or the account's name holds a character beyond 8 bits: changing it behind the user's back would lose it.
    MadeCode makeReportCode();
    const QString &currentReportCode() const { return m_currentReportCode; }
    void setCurrentReportCode(const QString &code) { m_currentReportCode = code; }

private:
    CalculatorState &m_calculator;
    ReportAccount m_account;
    ReportDatabase m_list;
    QString m_currentReportCode;
};

} // namespace orbika
