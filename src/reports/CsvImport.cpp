#include "CsvImport.h"

#include "base/UiTexts.h"
#include "calc/StageGroup.h"
#include "calc/StagingInputs.h"
#include "reports/DataDictionary.h"
#include "reports/ReportText.h"
#include "reports/TidyCsv.h"

#include <QIODevice>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

namespace orbika {

namespace {

constexpr qsizetype ShownValue = 60; // characters of a bad value a message shows

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = p + bytes.size();
    while (p < end) {
        const unsigned char c = *p++;
        if (c < 0x80)
            continue;
        int more = 0;
        unsigned int min = 0;
        if ((c & 0xe0) == 0xc0) {
            more = 1;
            min = 0x80;
        } else if ((c & 0xf0) == 0xe0) {
            more = 2;
            min = 0x800;
        } else if ((c & 0xf8) == 0xf0) {
            more = 3;
            min = 0x10000;
        } else {
            return false;
        }
        unsigned int code = c & (0x3f >> more);
        for (int i = 0; i < more; ++i) {
            if (p == end || (*p & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (*p++ & 0x3f);
        }
        if (code < min || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
    }
    return true;
}

// Spaces around a value are the spreadsheet's; any other byte is part of the value, a control character too.
QByteArrayView trimmed(QByteArrayView value)
{
    qsizetype begin = 0;
    qsizetype end = value.size();
    while (begin < end && value[begin] == ' ')
        ++begin;
    while (end > begin && value[end - 1] == ' ')
        --end;
    return value.sliced(begin, end - begin);
}

bool isControl(char c)
{
    return static_cast<unsigned char>(c) < 32 || c == 127;
}

// What R's write.csv and pandas write for a missing value.
bool isMissingMark(QByteArrayView cell)
{
    return cell == "NA" || cell == "NaN" || cell == "nan";
}

// A whole number as a float column writes it ("2.0", which pandas gives a code column with a missing value), as
// its digits; any other cell as it is.
QByteArrayView withoutZeroFraction(QByteArrayView cell)
{
    const qsizetype point = cell.indexOf('.');
    if (point <= 0 || point == cell.size() - 1)
        return cell;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const QByteArrayView whole = cell.first(point);
    const QByteArrayView fraction = cell.sliced(point + 1);
    if (!std::all_of(whole.begin(), whole.end(), digit)
        || !std::all_of(fraction.begin(), fraction.end(), [](char c) { return c == '0'; }))
        return cell;
    return whole;
}

// A TNM value without the letter of its part and the prefix before it ("pN2", "ypT1a", "cM0", "T2a"), or empty
// when it has no such letter in front.
QString withoutTnmLetter(const QString &value, ReportTag tag)
{
    const QChar letter = tag == ReportTag::C11 ? u't' : tag == ReportTag::C12 ? u'n' : u'm';
    qsizetype i = 0;
    if (i < value.size() && value.at(i).toLower() == u'y')
        ++i;
    if (i < value.size() && (value.at(i).toLower() == u'p' || value.at(i).toLower() == u'c'))
        ++i;
    if (i < value.size() && value.at(i).toLower() == letter)
        return value.mid(i + 1);
    return {};
}

QByteArray lowerAscii(QByteArrayView bytes)
{
    QByteArray lowered = bytes.toByteArray();
    for (char &c : lowered) {
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    }
    return lowered;
}

// The header's names the import knows: the dictionary's, the program's own export's, and the computed columns.
enum : int { Computed = -2, Unknown = -1 };
int columnOf(QByteArrayView name)
{
    const QByteArray lowered = lowerAscii(trimmed(name));
    if (lowered.isEmpty())
        return Computed; // the program's export begins and ends its header with an empty name
    const auto variables = dataDictionary();
    for (size_t i = 0; i < variables.size(); ++i) {
        if (lowered == variables[i].name || lowered == lowerAscii(variables[i].exportColumn))
            return int(i);
    }
    for (const ComputedColumn &c : computedColumns()) {
        if (lowered == c.name)
            return Computed;
    }
    return lowered == "orbika%" ? Computed : Unknown;
}

// How many of the parts of a header line split at `delimiter` are names the import knows.
int knownNames(QByteArrayView line, char delimiter)
{
    int known = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= line.size(); ++i) {
        if (i < line.size() && line[i] != delimiter)
            continue;
        QByteArrayView part = trimmed(line.sliced(start, i - start));
        if (part.size() >= 2 && part.front() == '"' && part.back() == '"')
            part = part.sliced(1, part.size() - 2);
        if (!part.isEmpty() && columnOf(part) != Unknown)
            ++known;
        start = i + 1;
    }
    return known;
}

std::uint64_t idHash(QByteArrayView id)
{
    const std::uint64_t h = std::hash<std::string_view>()(std::string_view(id.data(), size_t(id.size())));
    return h == 0 ? 1 : h;
}

QString shown(const QString &value)
{
    return value.size() > ShownValue ? value.left(ShownValue) + QStringLiteral("...") : value;
}

// The character of Windows' code page 1252 for a byte from 0x80 to 0x9F, where Latin-1 has invisible controls; 0
// for the five bytes it leaves out. A file saved as plain "CSV" on Windows holds them: 0x92 is the apostrophe ’.
char16_t cp1252Character(char16_t byte)
{
    static constexpr char16_t characters[32] = {0x20ac, 0,      0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021,
                                                0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017d, 0,
                                                0,      0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014,
                                                0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0,      0x017e, 0x0178};
    return byte >= 0x80 && byte < 0xa0 ? characters[byte - 0x80] : 0;
}

// A value as a message shows it: an invisible control of Latin-1's upper half becomes a visible mark.
QString visible(QString value)
{
    for (QChar &c : value) {
        if (c.unicode() >= 0x80 && c.unicode() < 0xa0)
            c = QChar(0xfffd);
    }
    return value;
}

} // namespace

QString decodeCsvField(QByteArrayView bytes)
{
    if (isAscii(bytes) || !isUtf8(bytes))
        return QString::fromLatin1(bytes);
    // A byte-order mark inside a field is a character of it, not one to drop: an ID of one is no ID.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder(bytes);
}

CsvImporter::CsvImporter(QIODevice &device, const QString &fileName, Language language, const QLocale &dateLocale)
    : m_reader(device)
    , m_fileName(fileName)
    , m_language(language)
    , m_dateLocale(dateLocale)
{
    m_variableColumn.fill(-1);
    const auto variables = dataDictionary();
    for (size_t i = 0; i < variables.size(); ++i)
        m_variableOfTag[size_t(variables[i].tag)] = int(i);
}

QString CsvImporter::text(const char *key) const
{
    return UiTexts::text(m_language, key);
}

bool CsvImporter::failWith(const QString &message)
{
    m_failure = message;
    return false;
}

bool CsvImporter::readerFailed()
{
    switch (m_reader.problem()) {
    case CsvReader::Problem::None: return false;
    case CsvReader::Problem::NulByte:
        return !failWith(text(QT_TRID_NOOP("txt_import_not_text")).arg(m_fileName).arg(m_reader.byteOffset() + 1));
    case CsvReader::Problem::Utf16: return !failWith(text(QT_TRID_NOOP("txt_import_utf16")).arg(m_fileName));
    case CsvReader::Problem::RecordTooLong:
        return !failWith(text(QT_TRID_NOOP("txt_import_record_too_long")).arg(m_fileName).arg(m_reader.line()));
    case CsvReader::Problem::UnclosedQuote:
        return !failWith(text(QT_TRID_NOOP("txt_import_unclosed_quote")).arg(m_fileName).arg(m_reader.line()));
    case CsvReader::Problem::ReadFailed:
        return !failWith(text(QT_TRID_NOOP("txt_import_unreadable")).arg(m_fileName, m_reader.reason()));
    }
    return true;
}

void CsvImporter::addKnownIds(const ReportEntries &entries)
{
    ReportTagReader reader;
    for (const QByteArrayView entry : entries) {
        reader.read(entry);
        if (!reader.value(ReportTag::Id).isEmpty())
            trackId(reader.value(ReportTag::Id));
    }
}

bool CsvImporter::trackId(QByteArrayView id)
{
    const std::uint64_t hash = idHash(id);
    if (m_ids.empty())
        m_ids.assign(1024, 0);
    const size_t mask = m_ids.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        if (m_ids[slot] == hash)
            return false;
        if (m_ids[slot] != 0)
            continue;
        if (m_idCount >= MaxTrackedIds) {
            m_summary.duplicatesCapped = true;
            return true;
        }
        m_ids[slot] = hash;
        ++m_idCount;
        break;
    }
    if (qsizetype(m_ids.size()) < 2 * m_idCount) {
        std::vector<std::uint64_t> grown(m_ids.size() * 2, 0);
        const size_t grownMask = grown.size() - 1;
        for (const std::uint64_t h : m_ids) {
            if (h == 0)
                continue;
            size_t slot = h & grownMask;
            while (grown[slot] != 0)
                slot = (slot + 1) & grownMask;
            grown[slot] = h;
        }
        m_ids.swap(grown);
    }
    return true;
}

bool CsvImporter::start()
{
    QByteArray first = m_reader.peekFirstLine();
    if (readerFailed())
        return false;
    if (first.isEmpty())
        return failWith(text(QT_TRID_NOOP("txt_import_empty")).arg(m_fileName));
    if (lowerAscii(first).startsWith(";db orbika")) {
        m_summary.layout = CsvImportSummary::Layout::ProgramExport;
        m_reader.setDelimiter(';');
        // The export's title line and the empty line under it.
        for (int i = 0; i < 2; ++i) {
            if (!m_reader.next())
                return !readerFailed() && failWith(text(QT_TRID_NOOP("txt_import_empty")).arg(m_fileName));
        }
    } else if (const QByteArray named = lowerAscii(trimmed(first)); named.size() == 5 && named.startsWith("sep=")) {
        // Excel's first line naming the delimiter, before the header.
        m_reader.setDelimiter(first.at(first.indexOf('=') + 1));
        if (!m_reader.next())
            return !readerFailed() && failWith(text(QT_TRID_NOOP("txt_import_empty")).arg(m_fileName));
    } else {
        char best = ',';
        int bestKnown = -1;
        qsizetype bestCount = -1;
        for (const char delimiter : {',', ';', '\t'}) {
            const int known = knownNames(first, delimiter);
            const qsizetype count = first.count(delimiter);
            if (known > bestKnown || (known == bestKnown && count > bestCount)) {
                best = delimiter;
                bestKnown = known;
                bestCount = count;
            }
        }
        m_reader.setDelimiter(best);
    }
    m_summary.delimiter = m_reader.delimiter();
    if (!m_reader.next())
        return !readerFailed() && failWith(text(QT_TRID_NOOP("txt_import_empty")).arg(m_fileName));

    const auto variables = dataDictionary();
    int known = 0;
    for (qsizetype i = 0; i < m_reader.fieldCount(); ++i) {
        const QByteArrayView name = m_reader.field(i);
        m_header << name.toByteArray();
        const int column = columnOf(name);
        Column c;
        if (column >= 0) {
            if (m_variableColumn[size_t(column)] >= 0)
                return failWith(
                    text(QT_TRID_NOOP("txt_import_column_twice")).arg(m_fileName, decodeCsvField(trimmed(name))));
            m_variableColumn[size_t(column)] = i;
            c.variable = column;
            m_needed = i + 1;
            ++known;
        } else if (column == Unknown) {
            m_summary.unknownColumns << shown(decodeCsvField(trimmed(name)));
        }
        m_columns.push_back(c);
    }
    if (known == 0) {
        QString line = decodeCsvField(first);
        return failWith(text(QT_TRID_NOOP("txt_import_no_known_column"))
                            .arg(m_fileName, shown(line), QStringLiteral("id, location, size, ...")));
    }
    if (m_variableColumn[0] < 0)
        return failWith(text(QT_TRID_NOOP("txt_import_no_id_column")).arg(m_fileName));
    for (size_t i = 0; i < variables.size(); ++i) {
        if (m_variableColumn[i] < 0)
            m_summary.missingColumns << QString::fromLatin1(variables[i].name);
    }
    return true;
}

void CsvImporter::addProblem(int variable, QByteArrayView raw, const QString &message)
{
    CsvImportProblem problem;
    problem.line = m_reader.line();
    const qsizetype column = m_variableColumn[size_t(variable)];
    problem.column = decodeCsvField(trimmed(m_header.at(column)));
    problem.value = decodeCsvField(raw);
    problem.message = text(QT_TRID_NOOP("txt_import_cell"))
                          .arg(QString::number(problem.line), problem.column, shown(visible(problem.value)), message);
    m_problems << problem;
}

// Puts the report's form of the cell into `value`, or adds a problem.
void CsvImporter::check(int variable, QByteArrayView raw, QByteArray &value)
{
    const DictionaryVariable &v = dataDictionary()[size_t(variable)];
    QByteArrayView cell = trimmed(raw);
    value.resize(0);
    if (cell.isEmpty()) {
        if (v.tag == ReportTag::Id)
            addProblem(variable, raw, text(QT_TRID_NOOP("txt_import_empty_id")));
        return;
    }
    if (const auto control = std::find_if(cell.begin(), cell.end(), isControl); control != cell.end()) {
        addProblem(variable, raw,
                   text(QT_TRID_NOOP("txt_import_text_control")).arg(int(static_cast<unsigned char>(*control))));
        return;
    }
    if (v.kind == VariableKind::Code || v.kind == VariableKind::Tnm || v.kind == VariableKind::Date) {
        if (isMissingMark(cell))
            return;
        if (v.kind != VariableKind::Date)
            cell = withoutZeroFraction(cell);
    }
    switch (v.kind) {
    case VariableKind::Code: {
        // 0 is what the program's own export writes for a group with no option chosen; elsewhere it is no code.
        const char lowest = m_summary.layout == CsvImportSummary::Layout::ProgramExport ? '0' : '1';
        if (cell.size() == 1 && cell[0] >= lowest && cell[0] < char('1' + v.codes.size())) {
            value.append(cell);
            return;
        }
        const QString given = decodeCsvField(cell).toCaseFolded();
        QStringList accepted;
        for (const VariableCode &c : v.codes) {
            const QString english = QString::fromUtf8(c.english);
            const QString italian = QString::fromUtf8(c.italian);
            if (given == english.toCaseFolded() || given == italian.toCaseFolded()
                || (c.alias && given == QString::fromUtf8(c.alias).toCaseFolded())) {
                value = QByteArray::number(c.code);
                return;
            }
            accepted << (english == italian ? QStringLiteral("%1 = %2").arg(c.code).arg(english)
                                            : QStringLiteral("%1 = %2 / %3").arg(c.code).arg(english, italian));
        }
        addProblem(variable, raw, text(QT_TRID_NOOP("txt_import_bad_code")).arg(accepted.join(QStringLiteral(", "))));
        return;
    }
    case VariableKind::Tnm: {
        const QStringList &items = tnmItemsOf(v.tag);
        if (isAscii(cell)) {
            for (const QString &item : items) {
                if (item.size() == cell.size() && QLatin1StringView(cell).compare(item, Qt::CaseInsensitive) == 0) {
                    value.append(cell);
                    return;
                }
            }
        }
        const QString given = decodeCsvField(cell);
        QString item = matchTnmItem(items, given);
        if (item.isEmpty()) {
            // With the letter of its part ("pN2", "T2a"), a value is the list's item or none: "n2" kept as it is
            // would be an N the cohort cannot read.
            if (const QString bare = withoutTnmLetter(given, v.tag); !bare.isEmpty()) {
                item = matchTnmItem(items, bare);
                if (item.isEmpty()) {
                    addProblem(
                        variable, raw,
                        text(QT_TRID_NOOP("txt_import_bad_tnm")).arg(asciiLower(items.join(QStringLiteral(", ")))));
                    return;
                }
            }
        }
        if (!item.isEmpty()) {
            value = asciiLower(item).toLatin1();
            return;
        }
        // A category the lists do not offer but the stage table reads ("1" for M, "1mi", "T3") is one a report
        // keeps as recorded: a database may hold it, and its export must come back.
        const StageGap gap = v.tag == ReportTag::C11
            ? pathologicStageGroup(given, QStringLiteral("0"), QStringLiteral("0")).gap
            : v.tag == ReportTag::C12 ? pathologicStageGroup(QStringLiteral("1a"), given, QStringLiteral("0")).gap
                                      : pathologicStageGroup(QStringLiteral("1a"), QStringLiteral("0"), given).gap;
        if (gap == StageGap::TNotInTable || gap == StageGap::NNotInTable || gap == StageGap::MNotInTable
            || !isLatin1(given)) {
            addProblem(variable, raw,
                       text(QT_TRID_NOOP("txt_import_bad_tnm")).arg(asciiLower(items.join(QStringLiteral(", ")))));
            return;
        }
        value = asciiLower(given).toLatin1();
        return;
    }
    case VariableKind::Date: {
        const QDate date = readReportDate(cell, false);
        if (!date.isValid()) {
            addProblem(variable, raw, text(QT_TRID_NOOP("txt_import_bad_date")));
            return;
        }
        auto known = m_dates.constFind(date.toJulianDay());
        if (known == m_dates.cend()) {
            if (m_dates.size() > 100000)
                m_dates.clear();
            known = m_dates.insert(date.toJulianDay(), shortDate(date, m_dateLocale).toLatin1());
        }
        value.append(*known);
        return;
    }
    case VariableKind::Text: break;
    }
    // The mark the exports put before a text that a spreadsheet would take for a formula.
    QByteArrayView body = cell;
    if (body.size() >= 2 && body[0] == '\'' && (body[1] == '=' || body[1] == '+' || body[1] == '-' || body[1] == '@'))
        body = body.sliced(1);
    if (isAscii(body)) {
        const auto bad =
            std::find_if(body.begin(), body.end(), [](char c) { return c < 32 || c == 127 || c == '<' || c == '>'; });
        if (bad == body.end() && body.size() < 500) {
            value.append(body);
            return;
        }
    }
    QString decoded = decodeCsvField(body);
    for (const QChar c : decoded) {
        const char16_t u = c.unicode();
        if (u == u'<' || u == u'>') {
            addProblem(variable, raw, text(QT_TRID_NOOP("txt_import_text_bracket")));
            return;
        }
        if (const char16_t windows = cp1252Character(u); windows != 0 && !isUtf8(body)) {
            addProblem(variable, raw,
                       text(QT_TRID_NOOP("txt_import_text_cp1252"))
                           .arg(QString(QChar(windows)), QString::number(int(u), 16).toUpper()));
            return;
        }
        if (u < 32 || (u >= 127 && u < 160)) {
            addProblem(variable, raw, text(QT_TRID_NOOP("txt_import_text_control")).arg(int(u)));
            return;
        }
        if (u > 255) {
            addProblem(variable, raw, text(QT_TRID_NOOP("txt_import_text_latin1")).arg(QString(c)));
            return;
        }
    }
    if (decoded.size() >= 500) {
        addProblem(variable, raw, text(QT_TRID_NOOP("txt_import_text_long")).arg(decoded.size()));
        return;
    }
    value.append(decoded.toLatin1());
}

CsvImporter::Row CsvImporter::next()
{
    m_problems.clear();
    m_report.resize(0);
    for (;;) {
        if (!m_reader.next())
            return readerFailed() ? Row::Failed : Row::End;
        bool empty = true;
        for (qsizetype i = 0; i < m_reader.fieldCount() && empty; ++i)
            empty = trimmed(m_reader.field(i)).isEmpty();
        if (!empty)
            break;
    }
    ++m_summary.rows;
    const qsizetype fields = m_reader.fieldCount();
    const auto rowProblem = [&](const QString &message) {
        CsvImportProblem problem;
        problem.line = m_reader.line();
        problem.message = message;
        m_problems << problem;
        ++m_summary.invalid;
        return Row::Invalid;
    };
    if (fields < m_needed)
        return rowProblem(
            text(QT_TRID_NOOP("txt_import_short_row")).arg(m_reader.line()).arg(fields).arg(m_header.size()));
    for (qsizetype i = qsizetype(m_header.size()); i < fields; ++i) {
        if (!trimmed(m_reader.field(i)).isEmpty())
            return rowProblem(
                text(QT_TRID_NOOP("txt_import_long_row")).arg(m_reader.line()).arg(fields).arg(m_header.size()));
    }

    static constexpr std::array<QByteArrayView, 18> tagTexts = {
        "<id_>",  "<c01_>", "<c02_>", "<c03_>", "<c04_>", "<c05_>", "<c06_>", "<c07_>", "<c08_>",
        "<c09_>", "<c10_>", "<c11_>", "<c12_>", "<c13_>", "<c14_>", "<user>", "<appv>", "<oggi>"};
    bool idChanged = false;
    bool userChanged = false;
    QString firstId; // the ID and account as written, while no row has changed case yet
    QString firstUser;
    qsizetype idStart = 0;
    qsizetype idEnd = 0;
    qsizetype size = 0;
    for (size_t tag = 0; tag < tagTexts.size(); ++tag) {
        const int variable = m_variableOfTag[tag];
        const qsizetype column = m_variableColumn[size_t(variable)];
        m_value.resize(0);
        if (column >= 0)
            check(variable, m_reader.field(column), m_value);
        if (m_report.size() < size + tagTexts[tag].size() + m_value.size() + 8)
            m_report.resize(std::max(2 * m_report.size(), size + tagTexts[tag].size() + m_value.size() + 256));
        char *out = m_report.data() + size;
        std::memcpy(out, tagTexts[tag].data(), size_t(tagTexts[tag].size()));
        out += tagTexts[tag].size();
        const qsizetype start = out - m_report.constData();
        bool changed = false;
        for (const char c : std::as_const(m_value)) {
            const bool upper = c >= 'A' && c <= 'Z';
            changed = changed || upper;
            *out++ = upper ? char(c + 32) : c;
        }
        size = out - m_report.constData();
        if (tag == size_t(ReportTag::Id)) {
            idChanged = changed;
            idStart = start;
            idEnd = size;
            if (changed && m_summary.loweredIds == 0)
                firstId = QString::fromLatin1(m_value);
        } else if (tag == size_t(ReportTag::User)) {
            userChanged = changed;
            if (changed && m_summary.loweredUsers == 0)
                firstUser = QString::fromLatin1(m_value);
        }
    }
    m_report.resize(size);
    m_report += "<end!>";
    if (!m_problems.isEmpty()) {
        ++m_summary.invalid;
        return Row::Invalid;
    }
    ++m_summary.valid;
    if (idChanged && m_summary.loweredIds++ == 0) {
        m_summary.firstLoweredId = firstId;
        m_summary.firstLoweredIdLine = m_reader.line();
    }
    if (userChanged && m_summary.loweredUsers++ == 0) {
        m_summary.firstLoweredUser = firstUser;
        m_summary.firstLoweredUserLine = m_reader.line();
    }
    const QByteArrayView id(m_report.constData() + idStart, idEnd - idStart);
    if (!trackId(id) && m_summary.duplicateIds++ == 0) {
        m_summary.firstDuplicateId = QString::fromLatin1(id.toByteArray());
        m_summary.firstDuplicateLine = m_reader.line();
    }
    return Row::Valid;
}

QStringList CsvImporter::summaryLines() const
{
    QStringList lines;
    const CsvImportSummary &s = m_summary;
    if (!s.unknownColumns.isEmpty())
        lines << text(QT_TRID_NOOP("txt_import_unknown_columns")).arg(s.unknownColumns.join(QStringLiteral(", ")));
    if (!s.missingColumns.isEmpty())
        lines << text(QT_TRID_NOOP("txt_import_missing_columns")).arg(s.missingColumns.join(QStringLiteral(", ")));
    if (s.loweredIds > 0)
        lines << text(s.loweredIds == 1 ? QT_TRID_NOOP("txt_import_lowered_ids_one")
                                        : QT_TRID_NOOP("txt_import_lowered_ids"))
                     .arg(QString::number(s.loweredIds), shown(s.firstLoweredId),
                          QString::number(s.firstLoweredIdLine));
    if (s.loweredUsers > 0)
        lines << text(s.loweredUsers == 1 ? QT_TRID_NOOP("txt_import_lowered_users_one")
                                          : QT_TRID_NOOP("txt_import_lowered_users"))
                     .arg(QString::number(s.loweredUsers), shown(s.firstLoweredUser),
                          QString::number(s.firstLoweredUserLine));
    if (s.duplicateIds > 0)
        lines << text(s.duplicateIds == 1 ? QT_TRID_NOOP("txt_import_duplicates_one")
                                          : QT_TRID_NOOP("txt_import_duplicates"))
                     .arg(QString::number(s.duplicateIds), shown(s.firstDuplicateId),
                          QString::number(s.firstDuplicateLine));
    if (s.duplicatesCapped)
        lines << text(QT_TRID_NOOP("txt_import_duplicates_capped")).arg(MaxTrackedIds);
    return lines;
}

QByteArray CsvImporter::rejectsHeader() const
{
    QByteArray out;
    for (const QByteArray &name : m_header) {
        appendCsvField(out, decodeCsvField(name).toUtf8(), ',', false);
        out += ',';
    }
    out += "reason\r\n";
    return out;
}

void CsvImporter::appendRejectedRow(QByteArray &out) const
{
    // Every field as it was read, under its name, however many the row has.
    const qsizetype fields = std::max(m_reader.fieldCount(), qsizetype(m_header.size()));
    for (qsizetype i = 0; i < fields; ++i) {
        if (i < m_reader.fieldCount())
            appendCsvField(out, decodeCsvField(m_reader.field(i)).toUtf8(), ',', true);
        out += ',';
    }
    QStringList reasons;
    for (const CsvImportProblem &p : m_problems)
        reasons << p.message;
    appendCsvField(out, reasons.join(QStringLiteral("; ")).toUtf8(), ',', true);
    out += "\r\n";
}

} // namespace orbika
