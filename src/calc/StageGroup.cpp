#include "StageGroup.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace orbika {

namespace {

// The M0 table, one row per T category and one column per N category: N0, N1, N2a, N2b, N3; nullptr where
// the table gives no group.
constexpr int columnCount = 5;
constexpr const char *table[][columnCount] = {
    {"0", nullptr, nullptr, nullptr, nullptr}, // Tis
    {"IA1", "IIA", "IIB", "IIIA", "IIIB"}, // T1mi, T1a
    {"IA2", "IIA", "IIB", "IIIA", "IIIB"}, // T1b
    {"IA3", "IIA", "IIB", "IIIA", "IIIB"}, // T1c
    {"IB", "IIB", "IIIA", "IIIB", "IIIB"}, // T2a
    {"IIA", "IIB", "IIIA", "IIIB", "IIIB"}, // T2b
    {"IIB", "IIIA", "IIIA", "IIIB", "IIIC"}, // T3
    {"IIIA", "IIIA", "IIIB", "IIIB", "IIIC"}, // T4
};

// The rows or columns a recorded category selects: a bare "1", "2" or N "2" selects every subcategory the
// table splits it into.
struct Span
{
    int first = -1;
    int last = -1;
    bool valid() const { return first >= 0; }
};

struct Category
{
    const char *text;
    Span span;
};

constexpr Category tCategories[] = {
    {"is", {0, 0}}, {"1mi", {1, 1}}, {"1a", {1, 1}}, {"1b", {2, 2}}, {"1c", {3, 3}}, {"1", {1, 3}},
    {"2a", {4, 4}}, {"2b", {5, 5}},  {"2", {4, 5}},  {"3", {6, 6}},  {"4", {7, 7}},
};

constexpr Category nCategories[] = {
    {"0", {0, 0}}, {"1", {1, 1}}, {"2a", {2, 2}}, {"2b", {3, 3}}, {"2", {2, 3}}, {"3", {4, 4}},
};

// The groups from the least to the most advanced, so a span of cells reads as the range it covers.
constexpr const char *groupOrder[] = {"0", "IA1", "IA2", "IA3", "IB", "IIA", "IIB", "IIIA", "IIIB", "IIIC"};

bool is(const QString &text, const char *value)
{
    return text.compare(QLatin1String(value), Qt::CaseInsensitive) == 0;
}

bool notRecorded(const QString &text)
{
    return text.isEmpty() || text == u'?';
}

// The category without the letter of its part in front: "T3", "pT3" is not taken, "N2a", "M1c1", "Tis", "tx".
QString withoutPartLetter(const QString &text, QChar letter)
{
    if (text.size() > 1 && text.front().toLower() == letter)
        return text.mid(1);
    return text;
}

template <std::size_t Size> Span findSpan(const Category (&categories)[Size], const QString &text)
{
    for (const Category &category : categories) {
        if (is(text, category.text))
            return category.span;
    }
    return {};
}

int rank(const char *group)
{
    const auto found = std::find_if(std::begin(groupOrder), std::end(groupOrder),
                                    [group](const char *known) { return std::strcmp(known, group) == 0; });
    return static_cast<int>(found - std::begin(groupOrder));
}

// The group of every cell the rows and columns select, or the range from the least to the most advanced; a
// range within IA is IA itself. Empty when a cell has no group.
QString groupOfCells(Span rows, Span columns)
{
    const char *lowest = nullptr;
    const char *highest = nullptr;
    for (int row = rows.first; row <= rows.last; ++row) {
        for (int column = columns.first; column <= columns.last; ++column) {
            const char *group = table[row][column];
            if (!group)
                return {};
            if (!lowest || rank(group) < rank(lowest))
                lowest = group;
            if (!highest || rank(group) > rank(highest))
                highest = group;
        }
    }
    if (std::strcmp(lowest, highest) == 0)
        return QString::fromLatin1(lowest);
    if (std::strncmp(lowest, "IA", 2) == 0 && std::strncmp(highest, "IA", 2) == 0)
        return QStringLiteral("IA");
    return QStringLiteral("%1–%2").arg(QLatin1String(lowest), QLatin1String(highest));
}

// A value as a note quotes it: a report may hold up to 499 characters in a TNM tag.
QString shownValue(const QString &value)
{
    constexpr qsizetype MaxShown = 12;
    return value.size() > MaxShown ? value.left(MaxShown) + u'…' : value;
}

StageGroup noGroup(StageGap gap, const QString &value = {})
{
    StageGroup stage;
    stage.gap = gap;
    stage.gapValue = value;
    return stage;
}

QString text(Language language, const char *key)
{
    return UiTexts::text(language, key);
}

} // namespace

StageGroup pathologicStageGroup(const StagingInputs &inputs)
{
    const auto recorded = [](const QString &item, const QString &asRecorded) {
        return item.isEmpty() ? asRecorded : item;
    };
    return pathologicStageGroup(recorded(inputs.tnmT, inputs.recordedT), recorded(inputs.tnmN, inputs.recordedN),
                                recorded(inputs.tnmM, inputs.recordedM));
}

StageGroup pathologicStageGroup(const QString &tText, const QString &nText, const QString &mText)
{
    const QString t = withoutPartLetter(tText.trimmed(), u't');
    const QString n = withoutPartLetter(nText.trimmed(), u'n');
    const QString m = withoutPartLetter(mText.trimmed(), u'm');

    // Distant metastases decide the group whatever T and N are.
    StageGroup stage;
    if (is(m, "1a") || is(m, "1b"))
        stage.group = QStringLiteral("IVA");
    else if (is(m, "1c") || is(m, "1c1") || is(m, "1c2"))
        stage.group = QStringLiteral("IVB");
    else if (is(m, "1"))
        stage.group = QStringLiteral("IV");
    if (!stage.group.isEmpty())
        return stage;
    // An M the table does not know may be a metastasis: no group of T and N stands for it, whatever they are.
    if (!notRecorded(m) && !is(m, "x") && !is(m, "0"))
        return noGroup(StageGap::MNotInTable, mText.trimmed());

    if (notRecorded(t))
        return noGroup(StageGap::TNotRecorded);
    if (is(t, "0"))
        return noGroup(StageGap::TNoPrimary);
    const Span rows = findSpan(tCategories, t);
    const bool tx = is(t, "x");
    if (!rows.valid() && !tx)
        return noGroup(StageGap::TNotInTable, tText.trimmed());

    if (notRecorded(n))
        return noGroup(StageGap::NNotRecorded);
    if (is(n, "x"))
        return noGroup(StageGap::NNotAssessed);
    const Span columns = findSpan(nCategories, n);
    if (!columns.valid())
        return noGroup(StageGap::NNotInTable, nText.trimmed());

    if (notRecorded(m) || is(m, "x")) {
        stage.mAssumed = true;
        stage.mNotAssessed = is(m, "x");
    }

    if (tx) {
        if (columns.last != 0)
            return noGroup(StageGap::TxWithNodes);
        stage.occult = true;
        return stage;
    }
    stage.group = groupOfCells(rows, columns);
    if (stage.group.isEmpty())
        return noGroup(StageGap::TisWithNodes);
    return stage;
}

QString stageGroupShort(const StageGroup &stage, Language language)
{
    if (!stage.hasGroup())
        return QStringLiteral("-");
    QString shown = stage.occult ? text(language, QT_TRID_NOOP("txt_stage_occult")) : stage.group;
    if (stage.mAssumed)
        shown += text(language, QT_TRID_NOOP("txt_stage_if_m0"));
    return shown;
}

QString stageGroupLabel(const StageGroup &stage, Language language)
{
    QString shown;
    if (!stage.hasGroup())
        shown = text(language, QT_TRID_NOOP("txt_stage_none"));
    else if (stage.occult)
        shown = text(language, QT_TRID_NOOP("txt_stage_occult"));
    else
        shown = text(language, QT_TRID_NOOP("txt_stage_group")).arg(stage.group);
    if (stage.hasGroup() && stage.mAssumed)
        shown += text(language, QT_TRID_NOOP("txt_stage_if_m0"));
    return QStringLiteral("%1 (%2)").arg(shown, text(language, QT_TRID_NOOP("txt_stage_edition")));
}

QString stageGroupNote(const StageGroup &stage, Language language)
{
    switch (stage.gap) {
    case StageGap::None:
        if (!stage.mAssumed)
            return {};
        return text(language,
                    stage.mNotAssessed ? QT_TRID_NOOP("txt_stage_mx_assumed") : QT_TRID_NOOP("txt_stage_m_assumed"));
    case StageGap::TNotRecorded: return text(language, QT_TRID_NOOP("txt_stage_why_t_missing"));
    case StageGap::NNotRecorded: return text(language, QT_TRID_NOOP("txt_stage_why_n_missing"));
    case StageGap::TNoPrimary: return text(language, QT_TRID_NOOP("txt_stage_why_t0"));
    case StageGap::TNotInTable:
        return text(language, QT_TRID_NOOP("txt_stage_why_t_other")).arg(shownValue(stage.gapValue));
    case StageGap::NNotAssessed: return text(language, QT_TRID_NOOP("txt_stage_why_nx"));
    case StageGap::NNotInTable:
        return text(language, QT_TRID_NOOP("txt_stage_why_n_other")).arg(shownValue(stage.gapValue));
    case StageGap::MNotInTable:
        return text(language, QT_TRID_NOOP("txt_stage_why_m_other")).arg(shownValue(stage.gapValue));
    case StageGap::TisWithNodes: return text(language, QT_TRID_NOOP("txt_stage_why_tis"));
    case StageGap::TxWithNodes: return text(language, QT_TRID_NOOP("txt_stage_why_tx"));
    }
    return {};
}

} // namespace orbika
