#pragma once

#include "base/Languages.h"
#include "calc/Estimate.h"
#include "calc/ResultDisplay.h"
#include "calc/StagingInputs.h"
#include "calc/TestAccuracy.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orbika {

// One case on one page, for the patient's file and the tumour board: what the calculator holds, in the words the
// main window shows it, the estimate and its chart, the pathologic stage, the accuracies it was worked out with.
// Made without a widget, so that the window's print and PDF and orbika-cli say the same.

// What the summary is made from.
struct CaseSummaryFacts
{
    StagingInputs inputs;
    TestAccuracies accuracies;
    QString accountName; // the account signed in; empty (or "unknown") for nobody
    QDateTime made;
    Language language = Language::English;
    QChar decimalPoint = u'.';
    // The result as a window shows it, which may differ from the estimate of the inputs: a value set by hand, or
    // the start before any estimate, with no title or comment. Without it, the estimate of the inputs.
    std::optional<ShownResult> shown;
    bool mediastinoscopyShown = true; // false where the window hides the group (a guest's)
};

// One line of the inputs: the window's caption of the group, the caption of its chosen option, and what the estimate
// made of it (the likelihood ratio of a test, the PET-CT accuracy used).
struct CaseSummaryItem
{
    QString caption;
    QString value;
    QString detail;
};

struct CaseSummaryAccuracy
{
    QString test; // as the settings window names the row
    int sensitivity = 0;
    int specificity = 0;
    QString ratioPositive;
    QString ratioNegative;
};

struct CaseSummary
{
    Language language = Language::English;
    QChar decimalPoint = u'.';
    QString documentTitle; // the PDF's title: the title and the ID
    QString title;
    QString madeLine; // date, time, program and version
    QString accountLine; // empty for nobody signed in
    QString idLine;

    QString initialDataHeading;
    QList<CaseSummaryItem> initialData;
    QString pathwayHeading;
    QList<CaseSummaryItem> pathway;

    QString estimateHeading;
    QString squareText; // "12%", or empty where mediastinoscopy/VATS decides, as the square shows it
    BandColour colour = BandColour::Lime;
    QString bandText; // the square's colour band in words
    QString resultTitle;
    QString resultComment;
    QString decidingResult; // "Mediastinoscopy (or VATS): pos" where that result decides the advice

    QString chartHeading;
    EstimateTrace trace;

    QString stageHeading; // empty when no T, N or M is recorded
    QString tnmText; // "pT1a pN0 pM0"
    QString stageText; // "Stage IA1 (IASLC 9th ed.)"
    QString stageNote;

    QString accuraciesHeading;
    QStringList accuracyColumns; // test, sensitivity, specificity, LR+, LR-
    QList<CaseSummaryAccuracy> accuracies;
    QString accuraciesSource; // built-in or the centre's own

    QStringList footer;
};

CaseSummary makeCaseSummary(const CaseSummaryFacts &facts);

// The summary's text in reading order, a line each: what the page shows, for a test or a screen reader's check.
QStringList caseSummaryLines(const CaseSummary &summary);

// The name the summary's PDF is proposed under: "summary_" and the ID lower-cased, made safe as a report file's
// name is, with ".pdf"; "summary.pdf" for an ID of blanks only.
QString caseSummaryFileName(const QString &id);

// The caption of a group as the main window shows it, and the caption of one of its options by code.
QString groupCaption(Group group, Language language);
QString optionCaption(Group group, int code, Language language);

} // namespace orbika
