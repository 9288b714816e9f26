#include "StageGroup.h"

namespace orbika {

namespace {

// Rows of the M0 table and the T texts that select them; "1mi" shares the row of 1a.
struct TRow
{
    const char *texts[2];
    const char *groups[4]; // N0..N3; nullptr where the table gives none
};

constexpr TRow tRows[] = {
    {{"is", nullptr}, {"0", nullptr, nullptr, nullptr}}, {{"1mi", "1a"}, {"IA1", "IIB", "IIIA", "IIIB"}},
    {{"1b", nullptr}, {"IA2", "IIB", "IIIA", "IIIB"}},   {{"1c", nullptr}, {"IA3", "IIB", "IIIA", "IIIB"}},
    {{"1", nullptr}, {"IA", "IIB", "IIIA", "IIIB"}},     {{"2a", nullptr}, {"IB", "IIB", "IIIA", "IIIB"}},
    {{"2b", nullptr}, {"IIA", "IIB", "IIIA", "IIIB"}},   {{"2", nullptr}, {"IB–IIA", "IIB", "IIIA", "IIIB"}},
    {{"3", nullptr}, {"IIB", "IIIA", "IIIB", "IIIC"}},   {{"4", nullptr}, {"IIIA", "IIIA", "IIIB", "IIIC"}},
};

bool is(const QString &text, const char *value)
{
    return text.compare(QLatin1String(value), Qt::CaseInsensitive) == 0;
}

bool notRecorded(const QString &text)
{
    return text.isEmpty() || text == u'?';
}

const TRow *findRow(const QString &t)
{
    for (const TRow &row : tRows) {
        for (const char *text : row.texts) {
            if (text && is(t, text))
                return &row;
        }
    }
    return nullptr;
}

// N0..N3, or -1; N2a and N2b count as N2.
int nColumn(const QString &n)
{
    const char *columns[][3] = {{"0"}, {"1"}, {"2", "2a", "2b"}, {"3"}};
    for (int column = 0; column < 4; ++column) {
        for (const char *text : columns[column]) {
            if (text && is(n, text))
                return column;
        }
    }
    return -1;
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

StageGroup pathologicStageGroup(const QString &tText, const QString &nText, const QString &mText)
{
    const QString t = tText.trimmed();
    const QString n = nText.trimmed();
    const QString m = mText.trimmed();

    // Distant metastases decide the group whatever T and N are.
    StageGroup stage;
    if (is(m, "1a") || is(m, "1b"))
        stage.group = QStringLiteral("IVA");
    else if (is(m, "1c"))
        stage.group = QStringLiteral("IVB");
    else if (is(m, "1"))
        stage.group = QStringLiteral("IV");
    if (!stage.group.isEmpty())
        return stage;

    if (notRecorded(t))
        return noGroup(StageGap::TNotRecorded);
    if (is(t, "0"))
        return noGroup(StageGap::TNoPrimary);
    const TRow *row = findRow(t);
    const bool tx = is(t, "x");
    if (!row && !tx)
        return noGroup(StageGap::TNotInTable, t);

    if (notRecorded(n))
        return noGroup(StageGap::NNotRecorded);
    if (is(n, "x"))
        return noGroup(StageGap::NNotAssessed);
    const int column = nColumn(n);
    if (column < 0)
        return noGroup(StageGap::NNotInTable, n);

    if (notRecorded(m) || is(m, "x")) {
        stage.mAssumed = true;
        stage.mNotAssessed = is(m, "x");
    } else if (!is(m, "0")) {
        return noGroup(StageGap::MNotInTable, m);
    }

    if (tx) {
        if (column != 0)
            return noGroup(StageGap::TxWithNodes);
        stage.occult = true;
        return stage;
    }
    const char *group = row->groups[column];
    if (!group)
        return noGroup(StageGap::TisWithNodes);
    stage.group = QString::fromUtf8(group);
    return stage;
}

QString stageGroupShort(const StageGroup &stage, Language language)
{
    if (!stage.hasGroup())
        return QStringLiteral("-");
    QString shown = stage.occult ? text(language, "txt_stage_occult") : stage.group;
    if (stage.mAssumed)
        shown += text(language, "txt_stage_if_m0");
    return shown;
}

QString stageGroupLabel(const StageGroup &stage, Language language)
{
    QString shown;
    if (!stage.hasGroup())
        shown = text(language, "txt_stage_none");
    else if (stage.occult)
        shown = text(language, "txt_stage_occult");
    else
        shown = text(language, "txt_stage_group").arg(stage.group);
    if (stage.hasGroup() && stage.mAssumed)
        shown += text(language, "txt_stage_if_m0");
    return QStringLiteral("%1 (%2)").arg(shown, text(language, "txt_stage_edition"));
}

QString stageGroupNote(const StageGroup &stage, Language language)
{
    switch (stage.gap) {
    case StageGap::None:
        if (!stage.mAssumed)
            return {};
        return text(language, stage.mNotAssessed ? "txt_stage_mx_assumed" : "txt_stage_m_assumed");
    case StageGap::TNotRecorded: return text(language, "txt_stage_why_t_missing");
    case StageGap::NNotRecorded: return text(language, "txt_stage_why_n_missing");
    case StageGap::TNoPrimary: return text(language, "txt_stage_why_t0");
    case StageGap::TNotInTable: return text(language, "txt_stage_why_t_other").arg(stage.gapValue);
    case StageGap::NNotAssessed: return text(language, "txt_stage_why_nx");
    case StageGap::NNotInTable: return text(language, "txt_stage_why_n_other").arg(stage.gapValue);
    case StageGap::MNotInTable: return text(language, "txt_stage_why_m_other").arg(stage.gapValue);
    case StageGap::TisWithNodes: return text(language, "txt_stage_why_tis");
    case StageGap::TxWithNodes: return text(language, "txt_stage_why_tx");
    }
    return {};
}

} // namespace orbika
