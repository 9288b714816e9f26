#include "app/cli/CliCommands.h"
#include "app/cli/CliIo.h"
#include "app/cli/CliKeys.h"
#include "app/cli/CliOptions.h"
#include "app/cli/CommandFiles.h"
#include "app/cli/DatabaseCommand.h"
#include "base/UiTexts.h"
#include "base/WholeFile.h"
#include "reports/CsvImport.h"
#include "reports/DatabaseFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <optional>
#include <utility>

namespace orbika {

namespace {

constexpr qint64 ShownProblems = 100; // bad cells the error stream names; a file of nothing else would flood it

// The rejects file beside the spreadsheet: "cases.csv" gives "cases.rejects.csv".
QString defaultRejectsPath(const QString &input)
{
    const QFileInfo info(input);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".rejects.csv"));
}

class ImportCsvCommand final : public CliCommand
{
public:
    ImportCsvCommand()
        : CliCommand(describe())
    {
    }

private:
    static CliCommandInfo describe()
    {
        CliCommandInfo info;
        info.name = QStringLiteral("import-csv");
        info.syntax.options =
            QList<CliOption>{CliOption::flag(QStringLiteral("--skip-invalid")),
                             CliOption::withValue(QStringLiteral("--rejects"), QStringLiteral("FILE"))}
            << cliOptions::keySources() << cliOptions::lang();
        info.syntax.operands = QStringLiteral("INPUT.csv OUTPUT");
        info.help = {
            QStringLiteral("Read the cases of a spreadsheet into the report database OUTPUT (.eod or .orb,"),
            QStringLiteral("replaced whole): the tidy export, a REDCap raw export with the data"),
            QStringLiteral("dictionary's names, or the spreadsheet export; ',', ';' or TAB, UTF-8 or"),
            QStringLiteral("Latin-1. A cell holds a code or its label in either language. Every bad cell is"),
            QStringLiteral("named with its line, column, value and what is accepted, and then nothing is"),
            QStringLiteral("written (exit 1); --skip-invalid writes the valid rows and puts the others in"),
            QStringLiteral("a rejects file with a reason column (--rejects FILE, else INPUT's name with"),
            QStringLiteral(".rejects.csv). --lang chooses the language of the messages."),
        };
        return info;
    }

    int execute(const CliArguments &args, CliStreams &io) const override
    {
        QIODevice &err = io.err;
        const KeyOptions keyOptions = KeyOptions::from(args);
        if (keyOptions.tooMany())
            return cliUsageError(err, QLatin1String(TooManyKeySources));
        const QStringList &files = args.operands();
        if (files.size() != 2)
            return cliUsageError(err, QStringLiteral("import-csv takes a spreadsheet and an output database"));
        const QString input = files.at(0);
        const QString output = files.at(1);
        const bool skipInvalid = args.isSet(QStringLiteral("--skip-invalid"));
        if (args.isSet(QStringLiteral("--rejects")) && !skipInvalid)
            return cliUsageError(err,
                                 QStringLiteral("--rejects names the file of the rows --skip-invalid leaves out: "
                                                "give --skip-invalid too, or leave --rejects out"));
        const QString rejectsPath = args.isSet(QStringLiteral("--rejects")) ? args.value(QStringLiteral("--rejects"))
                                                                            : defaultRejectsPath(input);
        const DatabaseForm form = databaseFormOfPath(output);
        if (form == DatabaseForm::Unknown)
            return cliUsageError(
                err, QStringLiteral("the output's name must hold .eod (scrambled) or .orb (open): %1").arg(output));
        QList<CommandInput> inputs = databaseCommandInputs(input, QString(), keyOptions);
        inputs.first() = {input, "the input file", "the spreadsheet"};
        if (const QString refusal = outputOverInput(output, "its output", inputs); !refusal.isEmpty())
            return cliUsageError(err, refusal);
        if (skipInvalid) {
            if (const QString refusal = outputOverInput(rejectsPath, "the rejects file", inputs); !refusal.isEmpty())
                return cliUsageError(err, refusal);
            if (sameFile(rejectsPath, output)
                || QFileInfo(rejectsPath).absoluteFilePath() == QFileInfo(output).absoluteFilePath())
                return cliUsageError(err, QStringLiteral("the rejects file must not be the output"));
        }
        QByteArray key;
        if (form == DatabaseForm::Scrambled) {
            key = scramblerKeyFor(keyOptions, err);
            if (key.isEmpty())
                return CliExitUsage;
        }
        const QString inputName = QDir::toNativeSeparators(input);
        const auto fail = [&](const QString &message) {
            write(err, QStringLiteral("orbika-cli: %1\n").arg(printableLines(message)));
            return 1;
        };
        QFile file(input);
        if (QFileInfo(input).isDir())
            return fail(QStringLiteral("%1 cannot be read: it is a folder").arg(inputName));
        if (const DatabaseLoadResult opened = openRegularFile(input, inputName, file); !opened.ok)
            return fail(opened.message);

        CsvImporter importer(file, inputName, cliOptions::language(args));
        if (!importer.start())
            return fail(importer.failure());

        WholeFileWriter database(output);
        std::optional<WholeFileWriter> rejects;
        const auto cannotWrite = [&](const QString &path, const QString &reason) {
            return fail(QStringLiteral("%1 cannot be written: %2").arg(QDir::toNativeSeparators(path), reason));
        };
        if (const QString reason = database.open(); !reason.isEmpty())
            return cannotWrite(output, reason);

        // The database text a chunk at a time, scrambled on another core while the next rows are read.
        DatabaseTextWriter text(form, key, [&database](const QByteArray &bytes) { return database.write(bytes); });
        QByteArray rejectedRows;
        qint64 badCells = 0; // named on the error stream up to ShownProblems, then counted
        for (;;) {
            const CsvImporter::Row row = importer.next();
            if (row == CsvImporter::Row::End)
                break;
            if (row == CsvImporter::Row::Failed)
                return fail(importer.failure());
            if (row == CsvImporter::Row::Invalid) {
                for (const CsvImportProblem &problem : importer.problems()) {
                    if (badCells++ < ShownProblems)
                        write(err,
                              QStringLiteral("orbika-cli: %1: %2\n").arg(inputName, printableLines(problem.message)));
                }
                if (!skipInvalid)
                    continue;
                if (!rejects) {
                    rejects.emplace(rejectsPath);
                    if (const QString reason = rejects->open(); !reason.isEmpty())
                        return cannotWrite(rejectsPath, reason);
                    rejectedRows = importer.rejectsHeader();
                }
                importer.appendRejectedRow(rejectedRows);
                if (rejectedRows.size() >= WorkChunkSize && !rejects->write(std::exchange(rejectedRows, {})))
                    return cannotWrite(rejectsPath, rejects->reason());
                continue;
            }
            if (!text.add(importer.report()))
                return cannotWrite(output, database.reason());
        }
        const CsvImportSummary &summary = importer.summary();
        QString notes;
        if (badCells > ShownProblems)
            notes += QStringLiteral("orbika-cli: %1: %2\n")
                         .arg(inputName,
                              UiTexts::text(cliOptions::language(args), QT_TRID_NOOP("txt_import_more_problems"))
                                  .arg(badCells - ShownProblems));
        for (const QString &line : importer.summaryLines())
            notes += QStringLiteral("orbika-cli: note: %1\n").arg(printableLines(line));
        write(err, notes);
        if (summary.rows == 0)
            return fail(QStringLiteral("%1 holds no rows under its header: nothing written").arg(inputName));
        if (summary.invalid > 0 && !skipInvalid)
            return fail(QStringLiteral("%1 of the %2 rows of %3 %4 errors: nothing written (--skip-invalid writes "
                                       "the %5 and puts the others in a rejects file)")
                            .arg(summary.invalid)
                            .arg(summary.rows)
                            .arg(inputName)
                            .arg(QLatin1String(summary.invalid == 1 ? "has" : "have"))
                            .arg(summary.valid == 1 ? QStringLiteral("valid row")
                                                    : QStringLiteral("%1 valid rows").arg(summary.valid)));
        if (rejects) {
            if (!rejects->write(rejectedRows) || !rejects->commit().isEmpty())
                return cannotWrite(rejectsPath, rejects->reason());
        }
        if (summary.valid == 0)
            return fail(QStringLiteral("every row of %1 has errors: nothing written to %2; the rows are in %3")
                            .arg(inputName, QDir::toNativeSeparators(output), QDir::toNativeSeparators(rejectsPath)));
        if (!text.finish())
            return cannotWrite(output, database.reason());
        if (const QString reason = database.commit(); !reason.isEmpty())
            return cannotWrite(output, reason);
        QString done =
            QStringLiteral("%1 %2 imported into %3\n")
                .arg(summary.valid)
                .arg(QLatin1String(summary.valid == 1 ? "report" : "reports"), QDir::toNativeSeparators(output));
        if (rejects)
            done += QStringLiteral("%1 %2 with errors written to %3, with the reason of each\n")
                        .arg(summary.invalid)
                        .arg(QLatin1String(summary.invalid == 1 ? "row" : "rows"))
                        .arg(QDir::toNativeSeparators(rejectsPath));
        write(io.out, printableLines(done));
        return 0;
    }
};

} // namespace

std::unique_ptr<CliCommand> makeImportCsvCommand()
{
    return std::make_unique<ImportCsvCommand>();
}

} // namespace orbika
