#include "ReportText.h"

#include "reports/TextScrambler.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <type_traits>

namespace orbika {

namespace {

constexpr const char *tagNames[ReportTagCount] = {"id_",  "c01_", "c02_", "c03_", "c04_", "c05_",
                                                  "c06_", "c07_", "c08_", "c09_", "c10_", "c11_",
                                                  "c12_", "c13_", "c14_", "user", "appv", "oggi"};

// The tag whose name and ">" start at `p` (just after a "<"), or -1; `nameLength` gets the name's length.
template <typename Char> int tagAt(const Char *p, qsizetype available, qsizetype &nameLength)
{
    const auto is = [&](qsizetype i, char c) { return i < available && p[i] == Char(c); };
    if (is(0, 'i') && is(1, 'd') && is(2, '_') && is(3, '>')) {
        nameLength = 3;
        return static_cast<int>(ReportTag::Id);
    }
    if (available < 5 || p[4] != Char('>'))
        return -1;
    nameLength = 4;
    if (p[0] == Char('c') && p[3] == Char('_') && p[1] >= Char('0') && p[1] <= Char('1') && p[2] >= Char('0')
        && p[2] <= Char('9')) {
        const int number = (p[1] - Char('0')) * 10 + (p[2] - Char('0'));
        return number >= 1 && number <= 14 ? number : -1; // C01 is 1, ..., C14 is 14
    }
    for (int tag : {int(ReportTag::User), int(ReportTag::Appv), int(ReportTag::Oggi)}) {
        const char *name = tagNames[tag];
        if (p[0] == Char(name[0]) && p[1] == Char(name[1]) && p[2] == Char(name[2]) && p[3] == Char(name[3]))
            return tag;
    }
    return -1;
}

struct Span
{
    qsizetype start = 0;
    qsizetype length = 0;
};
using Spans = std::array<Span, ReportTagCount>;

// The value of every tag in an already lower-cased text, by the rules of readTag: the first occurrence of the
// tag, the text up to the next "<" within 500 characters, trimmed, and empty when it holds a ">".
template <typename Char> Spans scanTags(const Char *text, qsizetype size)
{
    using Unsigned = std::make_unsigned_t<Char>;
    Spans spans{};
    std::array<bool, ReportTagCount> seen{};
    int remaining = ReportTagCount;
    for (qsizetype i = 0; i < size && remaining > 0; ++i) {
        if constexpr (sizeof(Char) == 1) {
            const void *found = std::memchr(text + i, '<', size_t(size - i));
            if (!found)
                break;
            i = static_cast<const Char *>(found) - text;
        } else if (text[i] != Char('<')) {
            continue;
        }
        qsizetype nameLength = 0;
        const int tag = tagAt(text + i + 1, size - i - 1, nameLength);
        if (tag < 0 || seen[tag])
            continue;
        seen[tag] = true;
        --remaining;
        const qsizetype valueStart = i + 1 + nameLength + 1;
        const qsizetype windowEnd = std::min(size, valueStart + 500);
        qsizetype close = valueStart;
        while (close < windowEnd && text[close] != Char('<'))
            ++close;
        if (close >= windowEnd)
            continue;
        qsizetype begin = valueStart;
        qsizetype end = close;
        while (begin < end && Unsigned(text[begin]) <= 32)
            ++begin;
        while (end > begin && Unsigned(text[end - 1]) <= 32)
            --end;
        if (std::find(text + begin, text + end, Char('>')) != text + end)
            continue;
        spans[tag] = {begin, end - begin};
    }
    return spans;
}

// The code a value stands for: exactly one decimal digit, or -1.
int digitValue(int c)
{
    return c >= '0' && c <= '9' ? c - '0' : -1;
}

int singleDigit(QByteArrayView value)
{
    return value.size() == 1 ? digitValue(static_cast<unsigned char>(value[0])) : -1;
}

int singleDigit(QStringView value)
{
    return value.size() == 1 ? digitValue(value[0].unicode()) : -1;
}

QString toQString(QByteArrayView value)
{
    return QString::fromLatin1(value);
}

QString toQString(QStringView value)
{
    return value.toString();
}

template <typename View> QString matchItem(const QStringList &items, View value)
{
    for (const QString &item : items) {
        // Case folding maps one character to one here: texts of different lengths never match.
        if (item.size() != value.size())
            continue;
        if constexpr (std::is_same_v<View, QByteArrayView>) {
            if (item.compare(QLatin1StringView(value), Qt::CaseInsensitive) == 0)
                return item;
        } else if (item.compare(value, Qt::CaseInsensitive) == 0) {
            return item;
        }
    }
    return {};
}

// loadReportText on values already read: `value(tag)` gives a view of each tag's value.
template <typename ValueOf> void applyTags(const ValueOf &value, StagingInputs &inputs)
{
    inputs.id = toQString(value(ReportTag::Id));
    static constexpr Group groups[] = {Group::Location,   Group::Size,       Group::PleuralContact, Group::Histology,
                                       Group::Cea,        Group::HilarNodes, Group::CtResult,       Group::PetResult,
                                       Group::TbnaResult, Group::EbusResult};
    for (int i = 0; i < 10; ++i) {
        // Only a single digit counts as a code: " 2" is trimmed to "2", but "02" is not a code.
        inputs.selectByCode(groups[i], singleDigit(value(static_cast<ReportTag>(int(ReportTag::C01) + i))));
    }
    const auto tnm = [&](const QStringList &items, ReportTag tag, QString &item, QString &recorded) {
        item = matchItem(items, value(tag));
        recorded = item.isEmpty() ? toQString(value(tag)) : QString();
    };
    tnm(tnmTItems(), ReportTag::C11, inputs.tnmT, inputs.recordedT);
    tnm(tnmNItems(), ReportTag::C12, inputs.tnmN, inputs.recordedN);
    tnm(tnmMItems(), ReportTag::C13, inputs.tnmM, inputs.recordedM);
    const auto med = value(ReportTag::C14);
    if (med.isEmpty())
        inputs.mediastinoscopyResult = code::NotDone;
    else
        inputs.selectByCode(Group::MediastinoscopyResult, singleDigit(med));
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

// The coded tags with their groups, and the group's name in messages.
struct CodeTag
{
    ReportTag tag;
    Group group;
    const char *name;
};
constexpr CodeTag codeTags[GroupCount] = {
    {ReportTag::C01, Group::Location, "location"},
    {ReportTag::C02, Group::Size, "size"},
    {ReportTag::C03, Group::PleuralContact, "pleural contact"},
    {ReportTag::C04, Group::Histology, "histology"},
    {ReportTag::C05, Group::Cea, "CEA"},
    {ReportTag::C06, Group::HilarNodes, "hilar nodes"},
    {ReportTag::C07, Group::CtResult, "CT"},
    {ReportTag::C08, Group::PetResult, "PET-CT"},
    {ReportTag::C09, Group::TbnaResult, "TBNA"},
    {ReportTag::C10, Group::EbusResult, "EBUS/EUS-NA"},
    {ReportTag::C14, Group::MediastinoscopyResult, "mediastinoscopy"},
};

template <typename View> bool isCodeOf(Group group, View value)
{
    const int code = singleDigit(value);
    return code >= 1 && code <= optionCount(group);
}

const CodeTag &codeTagOf(ReportTag tag)
{
    return *std::find_if(std::begin(codeTags), std::end(codeTags), [tag](const CodeTag &c) { return c.tag == tag; });
}

} // namespace

const char *reportTagName(ReportTag tag)
{
    return tagNames[static_cast<int>(tag)];
}

QString asciiLower(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    return result;
}

QString trimControl(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

QString readTag(const QString &text, const QString &name)
{
    const QString lowered = asciiLower(text);
    const QString tag = u'<' + asciiLower(name) + u'>';
    const qsizetype at = lowered.indexOf(tag);
    if (at < 0)
        return {};
    const qsizetype valueStart = at + tag.size();
    const QStringView window = QStringView(lowered).mid(valueStart, 500);
    const qsizetype close = window.indexOf(u'<');
    if (close < 0)
        return {};
    const QString value = trimControl(window.left(close).toString());
    if (value.contains(u'>'))
        return {};
    return value;
}

void loadReportText(const QString &text, StagingInputs &inputs)
{
    const QString lowered = asciiLower(text);
    const auto *chars = reinterpret_cast<const char16_t *>(lowered.constData());
    const Spans spans = scanTags(chars, lowered.size());
    applyTags([&](ReportTag tag) { return QStringView(chars + spans[int(tag)].start, spans[int(tag)].length); },
              inputs);
}

QString ReportCodeProblem::message() const
{
    if (kind == Kind::None)
        return {};
    static const QString tags = QStringLiteral("<id_>, <c01_> to <c14_>, <user>, <appv>, <oggi>, <end!>");
    constexpr qsizetype shown = 40;
    const QString quoted = value.size() > shown ? value.left(shown) + QLatin1String("...") : value;
    switch (kind) {
    case Kind::None:
    case Kind::BadCode: break;
    case Kind::NoTag: return QStringLiteral("the text holds none of a report's tags (%1)").arg(tags);
    case Kind::ControlCharacter:
        return QStringLiteral("character %1 of the text is a control character (code %2); a report holds none")
            .arg(position)
            .arg(character);
    case Kind::UnknownTag:
        return QStringLiteral("'%1' at character %2 is none of a report's tags (%3)")
            .arg(quoted, QString::number(position), tags);
    case Kind::UnclosedTag:
        return QStringLiteral("'%1' at character %2 is a tag without its '>'").arg(quoted, QString::number(position));
    case Kind::RepeatedTag:
        return QStringLiteral("<%1> is given again at character %2; a report gives each tag once")
            .arg(QLatin1String(reportTagName(tag)))
            .arg(position);
    case Kind::SecondReport:
        return QStringLiteral("a second report starts at character %1, after <end!>; give one report at a time")
            .arg(position);
    case Kind::AfterEnd:
        return QStringLiteral("the text goes on at character %1 after <end!>, which ends a report").arg(position);
    }
    const CodeTag &code = codeTagOf(tag);
    const QString tagText = u'<' + QLatin1String(reportTagName(tag)) + u'>';
    const QString codes = QStringLiteral("%1 codes (1-%2)").arg(QLatin1String(code.name)).arg(optionCount(code.group));
    if (value.isEmpty())
        return QStringLiteral("%1 holds none of the %2").arg(tagText, codes);
    if (isCodeOf(code.group, QStringView(value)))
        return QStringLiteral("%1 holds '%2', but no tag follows it within 500 characters to end the value "
                              "(<end!> ends a report)")
            .arg(tagText, value);
    return QStringLiteral("%1 holds '%2', not one of the %3").arg(tagText, quoted, codes);
}

namespace {

bool isTagNameCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'!';
}

bool isBlank(QChar c)
{
    return c.unicode() <= 32;
}

// The index of a valued tag named `name` (lower case, without brackets), ReportTagCount for "end!", or -1.
int reportTagIndex(QStringView name)
{
    if (name == u"end!")
        return ReportTagCount;
    for (int i = 0; i < ReportTagCount; ++i) {
        if (name == QLatin1String(tagNames[i]))
            return i;
    }
    return -1;
}

// What makes `text` something else than one report; nullopt when it is one.
std::optional<ReportCodeProblem> structureProblem(const QString &text)
{
    ReportCodeProblem problem;
    const auto fail = [&problem](ReportCodeProblem::Kind kind, qsizetype at) {
        problem.kind = kind;
        problem.position = at + 1;
        return problem;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if ((c < 32 && c != u'\t' && c != u'\n' && c != u'\r') || c == 127) {
            problem.character = c;
            return fail(ReportCodeProblem::Kind::ControlCharacter, i);
        }
    }

    const QString lowered = asciiLower(text);
    std::array<bool, ReportTagCount> seen{};
    for (qsizetype at = text.indexOf(u'<'); at >= 0; at = text.indexOf(u'<', at + 1)) {
        qsizetype nameStart = at + 1;
        while (nameStart < text.size() && isBlank(text.at(nameStart)))
            ++nameStart;
        qsizetype nameEnd = nameStart;
        while (nameEnd < text.size() && isTagNameCharacter(text.at(nameEnd)))
            ++nameEnd;
        qsizetype close = nameEnd;
        while (close < text.size() && isBlank(text.at(close)))
            ++close;
        const QStringView name = QStringView(lowered).mid(nameStart, nameEnd - nameStart);
        const bool plain = nameStart == at + 1 && close == nameEnd;
        if (close == text.size()) {
            problem.value = trimControl(text.mid(at));
            return fail(ReportCodeProblem::Kind::UnclosedTag, at);
        }
        if (text.at(close) != u'>') {
            // "a < b" or "I <3 it" in an ID is text; a report's own tag name without its ">" is a cut tag.
            if (nameStart == at + 1 && reportTagIndex(name) >= 0) {
                problem.value = text.mid(at, nameEnd - at);
                return fail(ReportCodeProblem::Kind::UnclosedTag, at);
            }
            continue;
        }
        if (name.isEmpty())
            continue; // "<>" or "< >": no name, text
        const int tag = plain ? reportTagIndex(name) : -1;
        if (tag < 0) {
            problem.value = text.mid(at, close + 1 - at);
            return fail(ReportCodeProblem::Kind::UnknownTag, at);
        }
        if (tag == ReportTagCount) {
            for (qsizetype rest = close + 1; rest < text.size(); ++rest) {
                if (isBlank(text.at(rest)))
                    continue;
                const bool report = holdsReportTag(QStringView(text).mid(rest).toLatin1());
                return fail(report ? ReportCodeProblem::Kind::SecondReport : ReportCodeProblem::Kind::AfterEnd, rest);
            }
            return std::nullopt;
        }
        if (seen[tag]) {
            problem.tag = static_cast<ReportTag>(tag);
            return fail(ReportCodeProblem::Kind::RepeatedTag, at);
        }
        seen[tag] = true;
        at = close;
    }
    return std::nullopt;
}

} // namespace

ReportCodeProblem checkReportCodes(const QString &text)
{
    if (std::optional<ReportCodeProblem> problem = structureProblem(text))
        return *problem;
    const QString lowered = asciiLower(text);
    const auto tagText = [](const char *name) { return u'<' + QLatin1String(name) + u'>'; };
    bool anyTag = lowered.contains(QLatin1String("<end!>"));
    for (int i = 0; i < ReportTagCount && !anyTag; ++i)
        anyTag = lowered.contains(tagText(tagNames[i]));
    ReportCodeProblem problem;
    if (!anyTag) {
        problem.kind = ReportCodeProblem::Kind::NoTag;
        return problem;
    }
    for (const CodeTag &code : codeTags) {
        const QString tag = tagText(reportTagName(code.tag));
        const qsizetype at = lowered.indexOf(tag);
        if (at < 0)
            continue;
        const qsizetype valueStart = at + tag.size();
        // As readTag reads it: up to a "<" within 500 characters, and no ">" in it.
        const QStringView window = QStringView(lowered).mid(valueStart, 500);
        const qsizetype close = window.indexOf(u'<');
        const QString read = close < 0 ? QString() : trimControl(window.left(close).toString());
        if (!read.contains(u'>') && isCodeOf(code.group, QStringView(read)))
            continue;
        const qsizetype end = text.indexOf(u'<', valueStart);
        problem.kind = ReportCodeProblem::Kind::BadCode;
        problem.tag = code.tag;
        problem.value = trimControl(text.mid(valueStart, end < 0 ? -1 : end - valueStart));
        return problem;
    }
    return problem;
}

QString composeReportText(const StagingInputs &inputs, const QString &accountName, const QString &date)
{
    const auto codeText = [&](Group group) {
        const int value = inputs.code(group);
        return QChar(value >= 1 && value <= optionCount(group) ? u'0' + value : u'0');
    };
    QString text;
    text.reserve(160 + inputs.id.size() + accountName.size() + date.size());
    text += QLatin1String("<id_>") + trimControl(asciiLower(inputs.id));
    static constexpr Group coded[] = {Group::Location,   Group::Size,       Group::PleuralContact, Group::Histology,
                                      Group::Cea,        Group::HilarNodes, Group::CtResult,       Group::PetResult,
                                      Group::TbnaResult, Group::EbusResult};
    for (int i = 0; i < 10; ++i)
        text += u'<' + QLatin1String(tagNames[int(ReportTag::C01) + i]) + u'>' + codeText(coded[i]);
    // A category the lists do not offer ("1" for M) stays as the loaded report recorded it: an overwrite of that
    // report must not drop a metastasis the window cannot show.
    const auto tnm = [](const QString &item, const QString &recorded) { return item.isEmpty() ? recorded : item; };
    text += QLatin1String("<c11_>") + tnm(inputs.tnmT, inputs.recordedT) + QLatin1String("<c12_>")
        + tnm(inputs.tnmN, inputs.recordedN) + QLatin1String("<c13_>") + tnm(inputs.tnmM, inputs.recordedM);
    text += QLatin1String("<c14_>") + codeText(Group::MediastinoscopyResult);
    text += QLatin1String("<user>") + accountName + QLatin1String("<appv>") + QLatin1String(AppVersionText)
        + QLatin1String("<oggi>") + date + QLatin1String("<end!>");
    return asciiLower(text);
}

namespace {

struct DateField
{
    char letter; // 'd', 'M' or 'y'
    qsizetype width;
    QString before; // the text between the previous field and this one
};

// The day, month and year of a short date format in their order, with the separators between them; nullopt when
// the format is not three numeric fields parted by plain separators (a month or day name, a missing part, a
// direction mark or another non-ASCII character between the fields).
std::optional<std::array<DateField, 3>> numericDateFields(QStringView format)
{
    std::array<DateField, 3> fields{};
    int count = 0;
    QString gap;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == u'\'') {
            // Quoted text is a literal; the quote itself makes a gap that holds it unusable as a separator.
            const qsizetype close = format.indexOf(u'\'', i + 1);
            gap += format.mid(i, close < 0 ? format.size() - i : close + 1 - i);
            i = close < 0 ? format.size() : close + 1;
            continue;
        }
        if (c != u'd' && c != u'M' && c != u'y') {
            gap += c;
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < format.size() && format[end] == c)
            ++end;
        if (count == 3)
            return std::nullopt;
        fields[count++] = {char(c.unicode()), end - i, std::exchange(gap, QString())};
        i = end;
    }
    if (count != 3)
        return std::nullopt;
    const auto plainSeparator = [](const QString &text) {
        return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
            return c == u'/' || c == u'.' || c == u'-' || c == u' ';
        });
    };
    bool seen[3] = {};
    for (int i = 0; i < 3; ++i) {
        const DateField &field = fields[i];
        const int which = field.letter == 'd' ? 0 : field.letter == 'M' ? 1 : 2;
        if (seen[which] || (field.letter != 'y' && field.width > 2) || (i > 0 && !plainSeparator(field.before)))
            return std::nullopt;
        seen[which] = true;
    }
    return fields;
}

} // namespace

QString shortDate(QDate date, const QLocale &locale)
{
    std::array<DateField, 3> fields = {DateField{'d', 2, {}}, DateField{'M', 2, QStringLiteral("/")},
                                       DateField{'y', 4, QStringLiteral("/")}};
    if (const auto fromLocale = numericDateFields(locale.dateFormat(QLocale::ShortFormat)))
        fields = *fromLocale;
    QString text;
    for (int i = 0; i < 3; ++i) {
        const DateField &field = fields[i];
        if (i > 0)
            text += field.before;
        // Always the whole year: a two-digit year would be ambiguous in a database that is kept for years.
        const int value = field.letter == 'd' ? date.day() : field.letter == 'M' ? date.month() : date.year();
        const int width = field.letter == 'y' ? 4 : int(field.width);
        text += QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
    }
    return text;
}

QString shortDateToday()
{
    // The default locale is the system's (the user's regional settings) unless a test sets another.
    return shortDate(QDate::currentDate(), QLocale());
}

QString safeFileName(const QString &name)
{
    QString safe = name;
    for (QChar &c : safe) {
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            c = u'-';
    }
    if (safe.startsWith(u'.'))
        safe[0] = u'-';
    return safe;
}

QString reportFileName(const QString &id)
{
    return trimControl(id).isEmpty() ? QString() : safeFileName(QStringLiteral("rep_") + asciiLower(id));
}

bool isLatin1(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xff; });
}

std::optional<QString> reportCode(QStringView text, QByteArrayView key)
{
    if (!isLatin1(text))
        return std::nullopt;
    const std::optional<QByteArray> code = scramble(text.toLatin1(), key, 0, 0);
    if (!code)
        return std::nullopt;
    return QString::fromLatin1(*code);
}

std::optional<QString> reportCodeText(QStringView code, QByteArrayView key)
{
    // A character above 255 becomes '?', which is no key character either.
    const std::optional<QByteArray> text = unscramble(code.toLatin1(), key);
    if (!text)
        return std::nullopt;
    return QString::fromLatin1(*text);
}

bool holdsReportTag(QByteArrayView text)
{
    const char *p = text.data();
    const char *const end = p + text.size();
    while (p < end) {
        const void *found = std::memchr(p, '<', size_t(end - p));
        if (!found)
            return false;
        p = static_cast<const char *>(found) + 1;
        char name[LongestReportTag - 1] = {};
        const qsizetype available = std::min<qsizetype>(end - p, LongestReportTag - 1);
        std::transform(p, p + available, name, lowerAscii);
        qsizetype nameLength = 0;
        if (tagAt(name, available, nameLength) >= 0)
            return true;
        if (available == 5 && std::memcmp(name, "end!>", 5) == 0)
            return true;
    }
    return false;
}

void ReportTagReader::read(QByteArrayView text)
{
    m_lowered.resize(text.size());
    char *lowered = m_lowered.data();
    std::transform(text.begin(), text.end(), lowered, lowerAscii);
    const Spans spans = scanTags<char>(lowered, text.size());
    m_holdsTag = false;
    for (int i = 0; i < ReportTagCount; ++i) {
        m_values[i] = QByteArrayView(lowered + spans[i].start, spans[i].length);
        m_holdsTag = m_holdsTag || spans[i].start > 0; // a value always starts after its tag
    }
}

void ReportTagReader::applyTo(StagingInputs &inputs) const
{
    applyTags([&](ReportTag tag) { return value(tag); }, inputs);
}

bool ReportTagReader::holdsEveryCode() const
{
    return std::all_of(std::begin(codeTags), std::end(codeTags),
                       [this](const CodeTag &code) { return isCodeOf(code.group, value(code.tag)); });
}

} // namespace orbika
