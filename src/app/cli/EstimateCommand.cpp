#include "app/LocalSettings.h"
#include "app/cli/Cli.h"
#include "app/cli/CliCommands.h"
#include "app/cli/CliIo.h"
#include "app/cli/CliOptions.h"
#include "app/cli/CommandFiles.h"
#include "base/UiTexts.h"
#include "calc/Estimate.h"
#include "calc/ResultDisplay.h"
#include "calc/StageGroup.h"
#include "reports/ReportText.h"
#include "sync/FileServer.h"

#include <QIODevice>

namespace orbika {

namespace {

class EstimateCommand final : public CliCommand
{
public:
    explicit EstimateCommand(const CliPainting &painting)
        : CliCommand(describe())
        , m_painting(painting)
    {
    }

private:
    static CliCommandInfo describe()
    {
        CliCommandInfo info;
        info.name = QStringLiteral("estimate");
        info.syntax.options = {CliOption::flag(QStringLiteral("--verbose")),
                               CliOption::flag(QStringLiteral("--lenient")), cliOptions::lang(), cliOptions::settings(),
                               cliOptions::chart()};
        info.syntax.operands = QStringLiteral("[REPORT]");
        info.syntax.unknownOptionNamesCommand = false;
        info.syntax.maxOperands = 1;
        info.syntax.tooManyOperands = QStringLiteral("only one report can be given");
        info.help = {
            QStringLiteral("Estimate the probability of mediastinal involvement for a report text"),
            QStringLiteral("(<c01_>2<c02_>3...<end!>), given as REPORT or on standard input (absent or \"-\")."),
            QStringLiteral("A code tag left out takes its default (<c07_> out: CT not done). A text with none"),
            QStringLiteral("of a report's tags, or a code tag whose value is not one of its codes (empty, not"),
            QStringLiteral("a digit, out of range, or with no tag after it), exits with 2 naming the tag and"),
            QStringLiteral("the value; so does a text that is not one whole report: a <name> that is no"),
            QStringLiteral("report tag (<c1_>, <c01>, < c01_>), a tag given twice (even with the same value),"),
            QStringLiteral("text or a second report after <end!>, a tag without its '>' (<c08_ at the end),"),
            QStringLiteral("a control character (blanks, tabs and line breaks are fine). A '<' that starts"),
            QStringLiteral("no tag (an ID \"a < b\") is text. --lenient reads all of it as the program does."),
            QStringLiteral("--chart also writes the chart of the estimate, as the calculation log window"),
            QStringLiteral("shows it, as a PNG picture (no display needed); one that cannot be written"),
            QStringLiteral("exits with 1 and prints nothing else."),
            QStringLiteral("Prints the calculation log, then Result, Colour, Title, Comment and the"),
            QStringLiteral("pathologic Stage group of the report's T, N and M (<c11_>, <c12_>, <c13_>: the"),
            QStringLiteral("list texts, and also T 1mi, M 1, 1c1, 1c2, with or without their letter, as"),
            QStringLiteral("T3, N2a, M1c1; a text it does not understand gives no group and is named; T, N"),
            QStringLiteral("and M are never refused). A value of --settings out of its range (an accuracy"),
            QStringLiteral("of 0 or 150) is brought into it, with a note on standard error naming the line."),
        };
        return info;
    }

    int execute(const CliArguments &args, CliStreams &io) const override
    {
        QIODevice &in = io.in;
        QIODevice &out = io.out;
        QIODevice &err = io.err;
        const CliPainting &painting = m_painting;
        const bool verbose = args.isSet(QStringLiteral("--verbose"));
        const bool lenient = args.isSet(QStringLiteral("--lenient"));
        const Language language = cliOptions::language(args);
        const QString settingsPath = args.value(QStringLiteral("--settings"));
        const QString chartPath = args.value(QStringLiteral("--chart"));
        const bool haveReport = !args.operands().isEmpty();
        QString report = args.operands().value(0);

        const bool reportFromInput = !haveReport || report == QLatin1String("-");
        if (!chartPath.isEmpty()) {
            QList<CommandInput> inputs = installationInputs({});
            if (!settingsPath.isEmpty())
                inputs.prepend({settingsPath, "the settings file", "the settings"});
            if (const QString refusal =
                    outputOverInput(chartPath, "the chart", inputs, reportFromInput ? &in : nullptr);
                !refusal.isEmpty())
                return cliUsageError(err, refusal);
        }

        LocalSettings settings;
        if (const int code = readSettingsOption(settingsPath, settings, err))
            return code;

        if (reportFromInput) {
            QByteArray bytes;
            if (!readInput(in, 16 * MiB, "too much for a report", bytes, err))
                return 1;
            report = decodeInput(bytes);
        }
        // A script that gets a plausible estimate from a mistyped report never learns of the mistake: a code that the
        // window would quietly leave at its default is refused unless asked for.
        if (!lenient) {
            if (const ReportCodeProblem problem = checkReportCodes(report); !problem.ok()) {
                write(err,
                      QStringLiteral("orbika-cli: %1\n--lenient reads a missing or invalid code as its default, as the "
                                     "program does.\n")
                          .arg(printableText(problem.message())));
                return CliExitUsage;
            }
        }

        StagingInputs inputs;
        loadReportText(report, inputs);

        EstimateTrace trace;
        const double estimate = runEstimate(inputs, settings.accuracies, &trace);
        const EstimateDisplay display = describeEstimate(estimate, inputs);

        if (!chartPath.isEmpty()) {
            const QString problem = painting.writeEstimateChart
                ? painting.writeEstimateChart(chartPath, trace, language)
                : QStringLiteral("%1 cannot be written: this program draws no charts").arg(chartPath);
            if (!problem.isEmpty()) {
                write(err, QStringLiteral("orbika-cli: %1\n").arg(problem));
                return 1;
            }
        }

        QString text = estimateLog(trace, verbose).join(u'\n') + u'\n';
        text += QStringLiteral("Result: %1%\n").arg(display.percent);
        text += QStringLiteral("Colour: %1\n").arg(QLatin1String(bandColourName(display.colour)));
        text += QStringLiteral("Title: %1\n").arg(UiTexts::text(language, display.titleKey));
        text += QStringLiteral("Comment: %1\n").arg(UiTexts::text(language, display.commentKey));
        const StageGroup stage = pathologicStageGroup(inputs);
        // The note may quote what the report recorded for T, N or M, control characters and all.
        text += QStringLiteral("Stage: %1 (%2)\n")
                    .arg(stageGroupShort(stage, language),
                         printableText(stage.hasGroup() ? UiTexts::text(language, QT_TRID_NOOP("txt_stage_edition"))
                                                        : stageGroupNote(stage, language)));
        write(out, text);
        return 0;
    }

    const CliPainting &m_painting;
};

} // namespace

std::unique_ptr<CliCommand> makeEstimateCommand(const CliPainting &painting)
{
    return std::make_unique<EstimateCommand>(painting);
}

} // namespace orbika
