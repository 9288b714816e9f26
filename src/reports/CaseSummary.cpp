#include "CaseSummary.h"

#include "base/UiTexts.h"
#include "calc/NumberFormat.h"
#include "calc/StageGroup.h"
#include "reports/ReportText.h"

#include <array>

namespace orbika {

namespace {

// The main window's captions: a group's label, then each option's button by code. A caption the texts do not change
// ("TBNA", "≤1cm", "pos") is the literal the window shows in every language; the rest come from its catalogue.
struct GroupCaptions
{
    Group group;
    const char *label;
    const char *literal;
    std::array<std::pair<const char *, const char *>, 5> options; // object name, literal
};

constexpr std::pair<const char *, const char *> NotDone{"", "N/A"}, Pos{"", "pos"}, Neg{"", "neg"};

const GroupCaptions captionTable[] = {
    {Group::Location, "tt1", "", {{{"SpeedButton3", ""}, {"SpeedButton4", ""}}}},
    {Group::Size, "tt2", "", {{{"", "≤1cm"}, {"", "1.1-2cm"}, {"", "2.1-3cm"}, {"", "3.1-7cm"}, {"", ">7cm"}}}},
    {Group::PleuralContact, "tt3", "", {{{"SpeedButton9", ""}, {"SpeedButton10", ""}}}},
    {Group::Histology, "tt5", "", {{{"SpeedButton11", ""}, {"", "ADK"}, {"SpeedButton13", ""}}}},
    {Group::Cea, "tt6", "", {{{"SpeedButton7", ""}, {"", "CEA <5"}, {"", "CEA ≥5"}}}},
    {Group::HilarNodes, "tt7", "", {{{"SpeedButton15", ""}, {"SpeedButton16", ""}}}},
    {Group::CtResult, "Label16", "", {{NotDone, Pos, Neg}}},
    {Group::PetResult, "", "PET-CT", {{NotDone, Pos, Neg}}},
    {Group::TbnaResult, "", "TBNA", {{NotDone, Pos, Neg}}},
    {Group::EbusResult, "", "EBUS/EUS-NA", {{NotDone, Pos, Neg}}},
    {Group::MediastinoscopyResult, "Label10", "", {{NotDone, Pos, Neg}}},
};

const GroupCaptions &captionsOf(Group group)
{
    for (const GroupCaptions &row : captionTable) {
        if (row.group == group)
            return row;
    }
    return captionTable[0];
}

QString caption(const char *name, const char *literal, Language language)
{
    if (*name)
        return UiTexts::text(language, (QByteArrayLiteral("cap.main.") + name).constData());
    return QString::fromUtf8(literal);
}

QString text(Language language, const char *key)
{
    return UiTexts::text(language, key);
}

QString ratioText(const EstimateStep &step, QChar decimalPoint)
{
    if (step.ratioKind == EstimateStep::Ratio::None)
        return QString();
    return QStringLiteral("%1 %2").arg(step.ratioKind == EstimateStep::Ratio::Positive ? QStringLiteral("LR+")
                                                                                       : QStringLiteral("LR\u2212"),
                                       formatGeneral(step.ratio, decimalPoint));
}

// The trace's step of a test by its name in the texts.
const EstimateStep *stepNamed(const EstimateTrace &trace, const char *nameKey)
{
    for (const EstimateStep &step : trace.steps) {
        if (qstrcmp(step.nameKey, nameKey) == 0)
            return &step;
    }
    return nullptr;
}

bool recorded(const QString &item, const QString &recordedText)
{
    const QString shown = item.isEmpty() ? recordedText.trimmed() : item.trimmed();
    return !shown.isEmpty() && shown != QLatin1String("?");
}

// An empty list shows nothing, not the "?" of its first item: the part is left out.
QString tnmPart(QChar letter, const QString &item, const QString &recordedText)
{
    const QString shown = item.isEmpty() ? recordedText.trimmed() : item;
    return shown.isEmpty() ? QString() : QStringLiteral("p%1%2").arg(letter, shown);
}

} // namespace

QString groupCaption(Group group, Language language)
{
    const GroupCaptions &row = captionsOf(group);
    return caption(row.label, row.literal, language);
}

QString optionCaption(Group group, int code, Language language)
{
    if (code < 1 || code > optionCount(group))
        return QString();
    const auto &[name, literal] = captionsOf(group).options[static_cast<std::size_t>(code - 1)];
    return caption(name, literal, language);
}

CaseSummary makeCaseSummary(const CaseSummaryFacts &facts)
{
    const Language language = facts.language;
    const StagingInputs &in = facts.inputs;
    CaseSummary s;
    s.language = language;
    s.decimalPoint = facts.decimalPoint;

    s.title = text(language, QT_TRID_NOOP("txt_summary_title"));
    const QString id = trimControl(in.id);
    // A reader's title bar or a file manager shows the title as it is: an escape sequence from an ID is no part of it.
    QString titleId = id;
    titleId.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    s.documentTitle = titleId.isEmpty() ? s.title : QStringLiteral("%1 \u2013 %2").arg(s.title, titleId);
    s.madeLine = text(language, QT_TRID_NOOP("txt_summary_made"))
                     .arg(facts.made.toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                          QStringLiteral("Orbika Project %1").arg(QLatin1String(AppVersionText)));
    if (!facts.accountName.isEmpty() && facts.accountName != QLatin1String("unknown"))
        s.accountLine = text(language, QT_TRID_NOOP("txt_summary_account")).arg(facts.accountName);
    s.idLine = text(language, QT_TRID_NOOP("txt_summary_id"))
                   .arg(id.isEmpty() ? text(language, QT_TRID_NOOP("txt_summary_no_id")) : id);

    EstimateTrace trace;
    const double estimate = runEstimate(in, facts.accuracies, &trace);
    const EstimateDisplay display = facts.shown ? facts.shown->display : describeEstimate(estimate, in);
    s.trace = trace;

    const auto item = [&](Group group) {
        return CaseSummaryItem{groupCaption(group, language), optionCaption(group, in.code(group), language), {}};
    };
    s.initialDataHeading = caption("t1", "", language);
    for (Group group :
         {Group::Location, Group::Size, Group::PleuralContact, Group::Histology, Group::Cea, Group::HilarNodes})
        s.initialData << item(group);

    s.pathwayHeading = caption("t2", "", language);
    const std::pair<Group, const char *> tests[] = {{Group::CtResult, "txt_step_ct"},
                                                    {Group::PetResult, "txt_step_pet_ct"},
                                                    {Group::TbnaResult, "txt_step_tbna"},
                                                    {Group::EbusResult, "txt_step_ebus"}};
    for (const auto &[group, stepKey] : tests) {
        CaseSummaryItem line = item(group);
        if (const EstimateStep *step = stepNamed(trace, stepKey))
            line.detail = ratioText(*step, facts.decimalPoint);
        if (group == Group::PetResult && in.petResult != code::NotDone) {
            // The estimate reads the accuracy for nodes of 1 cm or more when CT found them.
            const QString used =
                in.ctResult == code::Positive ? QStringLiteral("PET (LN \u22651cm)") : QStringLiteral("PET (LN <1cm)");
            line.detail = line.detail.isEmpty() ? used : QStringLiteral("%1, %2").arg(line.detail, used);
        }
        s.pathway << line;
    }
    if (facts.mediastinoscopyShown)
        s.pathway << item(Group::MediastinoscopyResult);

    s.estimateHeading = caption("tt12", "", language);
    s.squareText = display.showPercent ? QStringLiteral("%1%").arg(display.percent) : QString();
    s.colour = display.colour;
    const char *square = QT_TRID_NOOP("txt_summary_square_lime");
    const char *band = QT_TRID_NOOP("txt_summary_band_lime");
    if (display.colour == BandColour::Yellow) {
        square = QT_TRID_NOOP("txt_summary_square_yellow");
        band = QT_TRID_NOOP("txt_summary_band_yellow");
    } else if (display.colour == BandColour::Red) {
        square = QT_TRID_NOOP("txt_summary_square_red");
        band = QT_TRID_NOOP("txt_summary_band_red");
    }
    // Where mediastinoscopy/VATS decides, the square's colour is its result, not a band of the estimate.
    s.bandText = display.showPercent ? QStringLiteral("%1, %2").arg(text(language, square), text(language, band))
                                     : text(language, square);
    if (facts.shown) {
        s.resultTitle = facts.shown->title;
        s.resultComment = facts.shown->comment;
    } else {
        s.resultTitle = display.titleKey ? text(language, display.titleKey) : QString();
        s.resultComment = display.commentKey ? text(language, display.commentKey) : QString();
    }
    if (!display.showPercent)
        s.decidingResult = QStringLiteral("%1: %2").arg(
            groupCaption(Group::MediastinoscopyResult, language),
            optionCaption(Group::MediastinoscopyResult, in.mediastinoscopyResult, language));

    s.chartHeading = text(language, QT_TRID_NOOP("txt_summary_chart"));

    if (recorded(in.tnmT, in.recordedT) || recorded(in.tnmN, in.recordedN) || recorded(in.tnmM, in.recordedM)) {
        s.stageHeading = caption("Label9", "", language);
        QStringList parts{tnmPart(u'T', in.tnmT, in.recordedT), tnmPart(u'N', in.tnmN, in.recordedN),
                          tnmPart(u'M', in.tnmM, in.recordedM)};
        parts.removeAll(QString());
        s.tnmText = parts.join(u' ');
        const StageGroup stage = pathologicStageGroup(in);
        s.stageText = stageGroupLabel(stage, language);
        s.stageNote = stageGroupNote(stage, language);
    }

    s.accuraciesHeading = text(language, QT_TRID_NOOP("txt_summary_accuracies"));
    s.accuracyColumns = {QString(), UiTexts::text(language, "cap.settings.Label1"),
                         UiTexts::text(language, "cap.settings.Label2"), QStringLiteral("LR+"),
                         QStringLiteral("LR\u2212")};
    const TestAccuracies &a = facts.accuracies;
    const std::pair<const char *, const TestAccuracy *> rows[] = {{"TC", &a.ct},
                                                                  {"TBNA", &a.tbna},
                                                                  {"EBUS/EUS", &a.ebus},
                                                                  {"PET (LN <1cm)", &a.petSmall},
                                                                  {"PET (LN \u22651cm)", &a.petLarge}};
    for (const auto &[name, accuracy] : rows) {
        s.accuracies << CaseSummaryAccuracy{
            QString::fromUtf8(name), accuracy->sensitivity, accuracy->specificity,
            formatGeneral(likelihoodRatioPositive(accuracy->sensitivity, accuracy->specificity, 3), facts.decimalPoint),
            formatGeneral(likelihoodRatioNegative(accuracy->sensitivity, accuracy->specificity, 3),
                          facts.decimalPoint)};
    }
    s.accuraciesSource = facts.accuracies == TestAccuracies{}
        ? text(language, QT_TRID_NOOP("txt_summary_accuracies_builtin"))
        : text(language, QT_TRID_NOOP("txt_summary_accuracies_centre"));

    s.footer = QStringList{text(language, QT_TRID_NOOP("txt_summary_footer_tool")),
                           text(language, QT_TRID_NOOP("txt_summary_footer_rule"))};
    return s;
}

QStringList caseSummaryLines(const CaseSummary &s)
{
    QStringList lines{s.title, s.madeLine};
    if (!s.accountLine.isEmpty())
        lines << s.accountLine;
    lines << s.idLine;
    const auto items = [&lines](const QString &heading, const QList<CaseSummaryItem> &list) {
        lines << heading;
        for (const CaseSummaryItem &item : list) {
            lines << (item.detail.isEmpty() ? QStringLiteral("%1: %2").arg(item.caption, item.value)
                                            : QStringLiteral("%1: %2 (%3)").arg(item.caption, item.value, item.detail));
        }
    };
    items(s.initialDataHeading, s.initialData);
    items(s.pathwayHeading, s.pathway);
    lines << s.estimateHeading;
    if (!s.squareText.isEmpty())
        lines << s.squareText;
    if (!s.decidingResult.isEmpty())
        lines << s.decidingResult;
    lines << s.bandText;
    if (!s.resultTitle.isEmpty())
        lines << s.resultTitle;
    if (!s.resultComment.isEmpty())
        lines << s.resultComment;
    lines << s.chartHeading;
    if (!s.stageHeading.isEmpty()) {
        lines << s.stageHeading << s.tnmText << s.stageText;
        if (!s.stageNote.isEmpty())
            lines << s.stageNote;
    }
    lines << s.accuraciesHeading;
    for (const CaseSummaryAccuracy &row : s.accuracies) {
        lines << QStringLiteral("%1: %2 %3, %4 %5, LR+ %6, LR\u2212 %7")
                     .arg(row.test, s.accuracyColumns[1], QString::number(row.sensitivity), s.accuracyColumns[2],
                          QString::number(row.specificity), row.ratioPositive, row.ratioNegative);
    }
    lines << s.accuraciesSource;
    lines << s.footer;
    return lines;
}

QString caseSummaryFileName(const QString &id)
{
    const QString name = trimControl(id).isEmpty() ? QStringLiteral("summary")
                                                   : safeFileName(QStringLiteral("summary_") + asciiLower(id));
    return name + QStringLiteral(".pdf");
}

} // namespace orbika
