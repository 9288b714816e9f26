#include "app/LocalSettings.h"
#include "app/cli/Cli.h"
#include "app/cli/CliCommands.h"
#include "app/cli/CliIo.h"
#include "app/cli/CliKeys.h"
#include "app/cli/CliOptions.h"
#include "app/cli/CohortAccuracyOptions.h"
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
                            << cliOptions::chart() << CohortAccuracyOptions::options();
        CliOption account = CliOption::withValue(QStringLiteral("--account"), QStringLiteral("NAME"));
        account.repeatable = true;
        info.syntax.options << account << dateOption(QStringLiteral("--from")) << dateOption(QStringLiteral("--to"));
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
            QStringLiteral("--account takes the reports of that account only (in any letter case; given"),
            QStringLiteral("again, of each account named), --from and --to those dated within the span"),
            QStringLiteral("(both days included); a report whose date does not read is left out of a"),
            QStringLiteral("date-filtered analysis and counted. Each account's C statistic, O/E and"),
            QStringLiteral("calibration in the large, and their random-effects pooling across the accounts,"),
            QStringLiteral("close the summary; the chart draws them as a forest plot under the others."),
        };
        info.help << CohortAccuracyOptions::help();
        return info;
    }

    static CliOption dateOption(const QString &name)
    {
        return CliOption::withValue(name, QStringLiteral("YYYY-MM-DD"), [name](const QString &value) {
            return cohortIsoDate(value) ? QString()
                                        : QStringLiteral("%1 takes a date as YYYY-MM-DD, not '%2'").arg(name, value);
        });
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
        CohortFilter filter;
        // An account as the window takes it: blanks around the name are no part of it, and no name matches nothing.
        for (const QString &given : args.values(QStringLiteral("--account"))) {
            const QString account = given.trimmed();
            if (account.isEmpty())
                return cliUsageError(err, QStringLiteral("--account needs a name: an empty one matches no report"));
            filter.accounts << account;
        }
        filter.from = cohortIsoDate(args.value(QStringLiteral("--from")));
        filter.to = cohortIsoDate(args.value(QStringLiteral("--to")));
        if (filter.from && filter.to && *filter.from > *filter.to)
            return cliUsageError(err, QStringLiteral("--from is after --to"));
        const QString &input = files.first();
        if (!chartPath.isEmpty()) {
            if (const QString refusal =
                    outputOverInput(chartPath, "the chart", databaseCommandInputs(input, settingsPath, keyOptions));
                !refusal.isEmpty())
                return cliUsageError(err, refusal);
        }
        CohortAccuracyOptions accuracy(args, filter);
        if (const QString refusal = accuracy.refusal(databaseCommandInputs(input, settingsPath, keyOptions));
            !refusal.isEmpty())
            return cliUsageError(err, refusal);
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
        CohortReader reader(settings.accuracies, filter);
        const DatabaseLoadResult read =
            streamDatabaseFile(input, form, key, input, [&reader, &accuracy](QByteArrayView report) {
                reader.add(report);
                accuracy.add(report);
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
        if (cohort.reports + cohort.filtered.leftOut() > 0 && cohort.reportsWithTags == 0) {
            write(err,
                  QStringLiteral("orbika-cli: %1\n")
                      .arg(UiTexts::text(CliDefaultLanguage, QT_TRID_NOOP("txt_cohort_not_a_database")).arg(name)));
            return 1;
        }
        if (cohort.reports == 0 && cohort.filtered.leftOut() == 0 && json)
            write(err,
                  QStringLiteral("orbika-cli: note: %1: %2\n")
                      .arg(name, UiTexts::text(CliDefaultLanguage, QT_TRID_NOOP("txt_cohort_empty"))));
        const CohortAnalysis analysis = analyseCohort(cohort);
        if (const int code = accuracy.finish(settings.accuracies, err))
            return code;
        if (!chartPath.isEmpty()) {
            const QString problem = painting.writeCohortChart
                ? painting.writeCohortChart(chartPath, analysis, language)
                : QStringLiteral("%1 cannot be written: this program draws no charts").arg(chartPath);
            if (!problem.isEmpty()) {
                write(err, QStringLiteral("orbika-cli: %1\n").arg(problem));
                return 1;
            }
        }
        if (const int code = accuracy.writeProposal(settingsPath, chartPath, err))
            return code;
        if (json)
            out.write(accuracy.json(cohortJson(analysis)));
        else
            write(out, printableLines(accuracy.summary(cohortSummary(analysis, name, language), language)));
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
