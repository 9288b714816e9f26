#include "ReportSession.h"

#include "calc/CalculatorState.h"
#include "reports/ReportText.h"

namespace orbika {

ReportSession::ReportSession(CalculatorState &calculator)
    : m_calculator(calculator)
{
}

QString ReportSession::currentReportText() const
{
    return composeReportText(m_calculator.inputs(), m_account.name, shortDateToday());
}

ReportSession::MadeCode ReportSession::makeReportCode()
{
    const QString text = currentReportText();
    if (!isLatin1(text)) {
        // The ID and the account are the only free texts in a report.
        m_currentReportCode.clear();
        return {std::nullopt,
                isLatin1(m_calculator.inputs().id) ? QT_TRID_NOOP("txt_account_not_8bit")
                                                   : QT_TRID_NOOP("txt_id_not_8bit")};
    }
    m_currentReportCode = reportCode(text, m_account.scramblerKey).value_or(QString());
    return {m_currentReportCode, nullptr};
}

} // namespace orbika
