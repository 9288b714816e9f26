#include "app/LocalSettings.h"
#include "app/cli/Cli.h"
#include "app/cli/CliCommands.h"
#include "app/cli/CliIo.h"
#include "app/cli/CliKeys.h"
#include "app/cli/CliOptions.h"
#include "app/cli/CommandFiles.h"
#include "base/UiTexts.h"
#include "reports/Cohort.h"
#include "reports/CohortText.h"
#include "reports/DatabaseFile.h"

#include <QDir>
#include <QIODevice>

namespace orbika {

namespace {

class CohortCommand final : public CliCommand
{
public:
    explicit CohortCommand(const CliPainting &painting)
        : CliCommand(describe())
        , m_painting(painting)
    {
    }

private:
    static CliCommandInfo describe()
    {
        CliCommandInfo info;
        info.name = QStringLiteral("cohort");
        info.syntax.options = cliOptions::keySources();
        info.syntax.options << cliOptions::settings() << cliOptions::lang() << CliOption::flag(QStringLiteral("--json"))
                            << cliOptions::chart();
        info.syntax.operands = QStringLiteral("INPUT");
        info.help = {
            QStringLiteral("Validate the estimate on the report database INPUT (.orb or .eod): for every"),
            QStringLiteral("report whose pathologic N is 0, 1 (not involved), 2, 2a, 2b or 3 (involved),"),
            QStringLiteral("the final estimate, the estimate after imaging (CT, PET-CT) and the pre-test"),
            QStringLiteral("estimate, recomputed as export-csv does, against the outcome: calibration"),
            QStringLiteral("(O/E; the calibration intercept, i.e. calibration in the large; the slope with"),
            QStringLiteral("its recalibration intercept; bands with Wilson intervals; a flexible spline"),
            QStringLiteral("curve with ICI, E50, E90, Emax), discrimination (C statistic with its DeLong"),
            QStringLiteral("interval, paired DeLong tests of the three estimates), the Brier score, the 8%"),
            QStringLiteral("rule (involvement under 8%, sensitivity, specificity), the decision curve"),
            QStringLiteral("(net benefit at 1 to 30%), the sample sizes a precise validation needs, the"),
            QStringLiteral("excluded reports by reason; the reports of each account, the duplicate IDs, and"),
            QStringLiteral("how many reports held a missing or invalid code, read with its default."),
            QStringLiteral("Prints a summary in the language of --lang, or with --json one JSON object"),
            QStringLiteral("(null where a figure is undefined). --chart also writes the plots (calibration,"),
            QStringLiteral("decision curve) as one PNG picture of panels. A file that cannot be read or"),
            QStringLiteral("decoded, or is no report database (no line holds a report's tags), exits with 1,"),
            QStringLiteral("a wrong option or key with 2; an empty database, or one without outcomes, exits"),
            QStringLiteral("with 0."),
        };
        return info;
    }

    int execute(const CliArguments &args, CliStreams &io) const override
    {
        QIODevice &out = io.out;
        QIODevice &err = io.err;
        const CliPainting &painting = m_painting;
        const KeyOptions keyOptions = KeyOptions::from(args);
        const QString settingsPath = args.value(QStringLiteral("--settings"));
        const QString chartPath = args.value(QStringLiteral("--chart"));
        const Language language = cliOptions::language(args);
        const bool json = args.isSet(QStringLiteral("--json"));
        const QStringList &files = args.operands();
        if (keyOptions.tooMany())
            return cliUsageError(err, QLatin1String(TooManyKeySources));
        if (files.size() != 1)
            return cliUsageError(err, QStringLiteral("cohort takes one database file"));
        const QString &input = files.first();
        if (!chartPath.isEmpty()) {
            if (const QString refusal =
                    outputOverInput(chartPath, "the chart", databaseCommandInputs(input, settingsPath, keyOptions));
                !refusal.isEmpty())
                return cliUsageError(err, refusal);
        }
        LocalSettings settings;
        if (const int code = readSettingsOption(settingsPath, settings, err))
            return code;
        const DatabaseForm form = databaseFormOfPath(input);
        QByteArray key;
        if (form == DatabaseForm::Scrambled) {
            key = scramblerKeyFor(keyOptions, err);
            if (key.isEmpty())
                return CliExitUsage;
        }

        // Each report decoded once, as the file streams in; memory keeps its figures, its ID and its account.
        CohortReader reader(settings.accuracies);
        const DatabaseLoadResult read = streamDatabaseFile(input, form, key, input, [&reader](QByteArrayView report) {
            reader.add(report);
            return true;
        });
        if (!read.ok) {
            write(err, QStringLiteral("orbika-cli: %1\n").arg(read.message));
            return 1;
        }
        if (!read.message.isEmpty())
            write(err, QStringLiteral("orbika-cli: note: %1\n").arg(read.message));
        const Cohort cohort = reader.finish();
        const QString name = QDir::toNativeSeparators(input);
        if (cohort.reports > 0 && cohort.reportsWithTags == 0) {
            write(err,
                  QStringLiteral("orbika-cli: %1\n")
                      .arg(UiTexts::text(CliDefaultLanguage, QT_TRID_NOOP("txt_cohort_not_a_database")).arg(name)));
            return 1;
        }
        if (cohort.reports == 0 && json)
            write(err,
                  QStringLiteral("orbika-cli: note: %1: %2\n")
                      .arg(name, UiTexts::text(CliDefaultLanguage, QT_TRID_NOOP("txt_cohort_empty"))));
        const CohortAnalysis analysis = analyseCohort(cohort);
        if (!chartPath.isEmpty()) {
            const QString problem = painting.writeCohortChart
                ? painting.writeCohortChart(chartPath, analysis, language)
                : QStringLiteral("%1 cannot be written: this program draws no charts").arg(chartPath);
            if (!problem.isEmpty()) {
                write(err, QStringLiteral("orbika-cli: %1\n").arg(problem));
                return 1;
            }
        }
        if (json)
            out.write(cohortJson(analysis));
        else
            write(out, printableLines(cohortSummary(analysis, name, language)));
        return 0;
    }

    const CliPainting &m_painting;
};

} // namespace

std::unique_ptr<CliCommand> makeCohortCommand(const CliPainting &painting)
{
    return std::make_unique<CohortCommand>(painting);
}

} // namespace orbika
