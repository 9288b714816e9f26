#include "app/LocalSettings.h"
#include "app/cli/Cli.h"
#include "app/cli/CliCommands.h"
#include "app/cli/CliIo.h"
#include "app/cli/CliKeys.h"
#include "app/cli/CliOptions.h"
#include "app/cli/CommandFiles.h"
#include "reports/CaseSummary.h"
#include "reports/DatabaseFile.h"
#include "reports/ReportText.h"
#include "sync/FileServer.h"

#include <QDateTime>
#include <QDir>
#include <QIODevice>

#include <optional>

namespace orbika {

namespace {

class SummaryCommand final : public CliCommand
{
public:
    explicit SummaryCommand(const CliPainting &painting)
        : CliCommand(describe())
        , m_painting(painting)
    {
    }

private:
    static CliCommandInfo describe()
    {
        CliCommandInfo info;
        info.name = QStringLiteral("summary");
        info.syntax.options = {cliOptions::lang(), cliOptions::settings()};
        info.syntax.options << cliOptions::keySources();
        CliOption pdf = CliOption::withValue(QStringLiteral("--pdf"), QStringLiteral("OUT.pdf"));
        pdf.required = true;
        QList<CliOption> sources{CliOption::withValue(QStringLiteral("--code"), QStringLiteral("CODE")),
                                 CliOption::withValue(QStringLiteral("--database"), QStringLiteral("FILE")),
                                 CliOption::withValue(QStringLiteral("--id"), QStringLiteral("ID"))};
        for (CliOption &source : sources)
            source.inOperands = true;
        info.syntax.options << pdf << sources;
        info.syntax.operands = QStringLiteral("(REPORT | --code CODE | --database FILE --id ID)");
        info.syntax.maxOperands = 1;
        info.syntax.tooManyOperands = QStringLiteral("summary takes one report");
        info.help = {
            QStringLiteral("Write the case summary of one report as a one-page PDF, as the window's Run >"),
            QStringLiteral("Save case summary as PDF does (no display needed): the inputs in the window's"),
            QStringLiteral("words, the estimate, its advice and its chart, the pathologic stage, the test"),
            QStringLiteral("accuracies of --settings (else the built-in ones). The report is one of a report"),
            QStringLiteral("text REPORT, a report code (--code, decoded with the key) or the report of ID in"),
            QStringLiteral("a database (--database FILE --id ID; the first of several). Its numbers have a"),
            QStringLiteral("point for decimals, as every orbika-cli command prints them, whatever the locale"),
            QStringLiteral("(the window's page follows the locale: 2,8947 in Italian). The paper is the"),
            QStringLiteral("locale's (Letter in the US, else A4). The file is written whole or not at all."),
            QStringLiteral("A damaged report (refused as estimate refuses it, naming the tag), a code that is"),
            QStringLiteral("not one of the key, no key, or a wrong option exits with 2; a database that"),
            QStringLiteral("cannot be read or decoded (missing, or a .eod of another key), an ID it does not"),
            QStringLiteral("hold, or an output that cannot be written exits with 1, as convert and"),
            QStringLiteral("export-csv do."),
        };
        return info;
    }

    // The report text the arguments name, refused as a report text given on the command line is: a summary of a
    // damaged report would show defaults in place of what was recorded. Empty after the message, with the exit code
    // in `code`.
    QString reportText(const CliArguments &args, const KeyOptions &keyOptions, QIODevice &err, int &code) const
    {
        std::optional<QString> text = sourceText(args, keyOptions, err, code);
        if (!text)
            return {};
        if (const ReportCodeProblem problem = checkReportCodes(*text); !problem.ok()) {
            write(err, QStringLiteral("orbika-cli: %1\n").arg(printableText(problem.message())));
            code = CliExitUsage;
            return {};
        }
        return *text;
    }

    // The text of the source the arguments name, not yet checked; nothing after the message, with the exit code in
    // `code`.
    std::optional<QString> sourceText(const CliArguments &args, const KeyOptions &keyOptions, QIODevice &err,
                                      int &code) const
    {
        const QString codeText = args.value(QStringLiteral("--code"));
        const QString database = args.value(QStringLiteral("--database"));
        code = CliExitUsage;
        if (args.isSet(QStringLiteral("--code"))) {
            const QByteArray key = scramblerKeyFor(keyOptions, err);
            if (key.isEmpty())
                return {};
            const QString text = reportCodeText(codeText.trimmed(), key).value_or(QString());
            if (!text.contains(QLatin1String("<id_>")) || !text.contains(QLatin1String("<end!>"))) {
                write(err, QStringLiteral("orbika-cli: the code is no report code of this key\n"));
                return {};
            }
            return text;
        }
        if (!database.isEmpty()) {
            const DatabaseForm form = databaseFormOfPath(database);
            QByteArray key;
            if (form == DatabaseForm::Scrambled) {
                key = scramblerKeyFor(keyOptions, err);
                if (key.isEmpty())
                    return {};
            }
            const QString wanted = asciiLower(trimControl(args.value(QStringLiteral("--id"))));
            QString found;
            int matches = 0;
            const DatabaseLoadResult read =
                streamDatabaseFile(database, form, key, database, [&](QByteArrayView report) {
                    const QString text = QString::fromLatin1(report);
                    if (asciiLower(trimControl(readTag(text, QStringLiteral("id_")))) == wanted && ++matches == 1)
                        found = text;
                    return true;
                });
            code = 1;
            if (!read.ok) {
                write(err, QStringLiteral("orbika-cli: %1\n").arg(read.message));
                return {};
            }
            const QString name = QDir::toNativeSeparators(database);
            if (matches == 0) {
                write(err,
                      printableLines(QStringLiteral("orbika-cli: %1 holds no report with the ID '%2'\n")
                                         .arg(name, args.value(QStringLiteral("--id")))));
                return {};
            }
            if (matches > 1)
                write(err,
                      printableLines(QStringLiteral("orbika-cli: note: %1 holds %2 reports with the ID '%3': "
                                                    "the first is summarised\n")
                                         .arg(name, QString::number(matches), args.value(QStringLiteral("--id")))));
            return found;
        }
        return args.operands().value(0);
    }

    int execute(const CliArguments &args, CliStreams &io) const override
    {
        QIODevice &err = io.err;
        const KeyOptions keyOptions = KeyOptions::from(args);
        const QString settingsPath = args.value(QStringLiteral("--settings"));
        const QString pdfPath = args.value(QStringLiteral("--pdf"));
        const QString database = args.value(QStringLiteral("--database"));
        if (keyOptions.tooMany())
            return cliUsageError(err, QLatin1String(TooManyKeySources));
        const int sources = int(!args.operands().isEmpty()) + int(args.isSet(QStringLiteral("--code")))
            + int(args.isSet(QStringLiteral("--database")));
        if (sources != 1)
            return cliUsageError(err, QStringLiteral("summary takes one report: REPORT, --code or --database"));
        if (args.isSet(QStringLiteral("--database")) != args.isSet(QStringLiteral("--id")))
            return cliUsageError(err, QStringLiteral("--database and --id go together"));
        if (pdfPath.isEmpty())
            return cliUsageError(err, QStringLiteral("summary needs --pdf OUT.pdf"));
        if (const QString refusal =
                outputOverInput(pdfPath, "the summary",
                                database.isEmpty() ? databaseCommandInputs(QString(), settingsPath, keyOptions).mid(1)
                                                   : databaseCommandInputs(database, settingsPath, keyOptions));
            !refusal.isEmpty())
            return cliUsageError(err, refusal);

        LocalSettings settings;
        if (const int code = readSettingsOption(settingsPath, settings, err))
            return code;
        int code = 0;
        const QString report = reportText(args, keyOptions, err, code);
        if (report.isEmpty())
            return code;

        CaseSummaryFacts facts;
        loadReportText(report, facts.inputs);
        facts.accuracies = settings.accuracies;
        facts.made = QDateTime::currentDateTime();
        facts.language = cliOptions::language(args);
        const QString problem = m_painting.writeCaseSummary
            ? m_painting.writeCaseSummary(pdfPath, makeCaseSummary(facts))
            : QStringLiteral("%1 cannot be written: this program draws no pages").arg(pdfPath);
        if (!problem.isEmpty()) {
            write(err, QStringLiteral("orbika-cli: %1\n").arg(problem));
            return 1;
        }
        return 0;
    }

    const CliPainting &m_painting;
};

} // namespace

std::unique_ptr<CliCommand> makeSummaryCommand(const CliPainting &painting)
{
    return std::make_unique<SummaryCommand>(painting);
}

} // namespace orbika
