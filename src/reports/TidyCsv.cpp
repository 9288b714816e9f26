#include "TidyCsv.h"

#include "calc/Estimate.h"
#include "calc/ResultDisplay.h"
#include "calc/StageGroup.h"
#include "calc/StagingInputs.h"
#include "reports/DataDictionary.h"

#include <utility>

namespace orbika {

namespace {

// The steps of the estimate whose values the tidy export gives beside the final one.
constexpr int PreTestStep = 5; // after the custom rules, before CT
constexpr int AfterImagingStep = 7; // after PET-CT, before TBNA

void appendPercent(QByteArray &out, double estimate, const StagingInputs &inputs)
{
    out += QByteArray::number(describeEstimate(estimate, inputs).value, 'g', 15);
}

bool isCode(ReportTag tag, QByteArrayView value)
{
    const DictionaryVariable &v = dictionaryVariable(tag);
    return value.size() == 1 && value[0] >= '1' && value[0] < char('1' + v.codes.size());
}

// Digits at `p`, up to `max` of them; -1 when there are fewer than `min`.
int digits(const char *&p, const char *end, int min, int max)
{
    int value = 0;
    int n = 0;
    while (p < end && n < max && *p >= '0' && *p <= '9') {
        value = value * 10 + (*p++ - '0');
        ++n;
    }
    return n >= min ? value : -1;
}

} // namespace

bool monthComesFirst(const QLocale &locale)
{
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype day = format.indexOf(u'd');
    const qsizetype month = format.indexOf(u'M');
    return month >= 0 && day >= 0 && month < day;
}

QDate readReportDate(QByteArrayView text, bool monthFirst)
{
    const char *p = text.data();
    const char *const end = p + text.size();
    const auto separator = [&](char &seen) {
        if (p < end && (*p == '/' || *p == '.' || *p == '-') && (seen == 0 || *p == seen)) {
            seen = *p++;
            return true;
        }
        return false;
    };
    char sep = 0;
    const char *start = p;
    int first = digits(p, end, 1, 4);
    if (first < 0)
        return {};
    if (p - start == 4) { // YYYY-MM-DD
        char dash = '-';
        if (!separator(dash))
            return {};
        const int month = digits(p, end, 1, 2);
        if (month < 0 || !separator(dash))
            return {};
        const int day = digits(p, end, 1, 2);
        return day >= 0 && p == end ? QDate(first, month, day) : QDate();
    }
    if (p - start > 2 || !separator(sep))
        return {};
    const int second = digits(p, end, 1, 2);
    if (second < 0 || !separator(sep))
        return {};
    const int year = digits(p, end, 4, 4);
    if (year < 0 || p != end)
        return {};
    return monthFirst ? QDate(year, first, second) : QDate(year, second, first);
}

void appendLatin1AsUtf8(QByteArray &out, QByteArrayView latin1)
{
    for (const char c : latin1) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x80) {
            out += c;
        } else {
            out += char(0xc0 | (u >> 6));
            out += char(0x80 | (u & 0x3f));
        }
    }
}

void appendCsvField(QByteArray &out, QByteArrayView value, char delimiter, bool markFormula)
{
    bool quote = false;
    for (const char c : value)
        quote = quote || c == delimiter || c == '"' || c == '\r' || c == '\n';
    qsizetype first = 0;
    while (first < value.size() && value[first] == '\0')
        ++first;
    bool formula = false;
    if (markFormula && first < value.size()) {
        const char c = value[first];
        formula = c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
    }
    if (quote)
        out += '"';
    if (formula)
        out += '\'';
    for (const char c : value) {
        if (c == '\0')
            continue;
        if (c == '"')
            out += '"';
        out += c;
    }
    if (quote)
        out += '"';
}

TidyCsvWriter::TidyCsvWriter(const TestAccuracies &accuracies, const QLocale &dateLocale)
    : m_accuracies(accuracies)
    , m_monthFirst(monthComesFirst(dateLocale))
{
}

void TidyCsvWriter::appendHeader(QByteArray &out)
{
    bool first = true;
    for (const DictionaryVariable &v : dataDictionary()) {
        if (!std::exchange(first, false))
            out += ',';
        out += v.name;
    }
    for (const ComputedColumn &c : computedColumns()) {
        out += ',';
        out += c.name;
    }
    out += "\r\n";
}

void TidyCsvWriter::appendRow(QByteArrayView entry, QByteArray &out)
{
    m_reader.read(entry);
    QByteArray text;
    bool first = true;
    for (const DictionaryVariable &v : dataDictionary()) {
        if (!std::exchange(first, false))
            out += ',';
        const QByteArrayView value = m_reader.value(v.tag);
        switch (v.kind) {
        case VariableKind::Code:
            if (isCode(v.tag, value))
                out += value;
            break;
        case VariableKind::Date:
            if (const QDate date = readReportDate(value, m_monthFirst); date.isValid())
                out += date.toString(Qt::ISODate).toLatin1();
            break;
        case VariableKind::Text:
        case VariableKind::Tnm:
            text.resize(0);
            appendLatin1AsUtf8(text, value);
            appendCsvField(out, text, ',', true);
            break;
        }
    }
    StagingInputs inputs;
    m_reader.applyTo(inputs);
    EstimateTrace trace;
    const double estimate = runEstimate(inputs, m_accuracies, &trace);
    out += ',';
    appendPercent(out, estimate, inputs);
    out += ',';
    appendPercent(out, trace.steps[AfterImagingStep].after, inputs);
    out += ',';
    appendPercent(out, trace.steps[PreTestStep].after, inputs);
    out += ',';
    const StageGroup stage = pathologicStageGroup(inputs);
    if (stage.hasGroup())
        appendCsvField(out, stage.occult ? QByteArray("occult carcinoma") : stage.group.toUtf8(), ',', false);
    out += "\r\n";
}

QByteArray exportTidyCsv(const ReportEntries &entries, const TestAccuracies &accuracies, const QLocale &dateLocale)
{
    QByteArray out;
    out.reserve(256 + entries.text().size());
    TidyCsvWriter writer(accuracies, dateLocale);
    TidyCsvWriter::appendHeader(out);
    for (const QByteArrayView entry : entries)
        writer.appendRow(entry, out);
    return out;
}

} // namespace orbika
