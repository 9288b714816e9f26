#include "app/LocalSettings.h"
#include "app/cli/CliCommands.h"
#include "app/cli/CliIo.h"
#include "app/cli/CliOptions.h"
#include "app/cli/DatabaseCommand.h"
#include "base/WholeFile.h"
#include "reports/CsvExport.h"
#include "reports/OrderedPipeline.h"
#include "reports/ReportEntries.h"
#include "reports/ReportText.h"
#include "reports/TidyCsv.h"

#include <utility>

namespace orbika {

namespace {

class ExportCsvCommand final : public CliCommand
{
public:
    ExportCsvCommand()
        : CliCommand(describe())
    {
    }

private:
    static CliCommandInfo describe()
    {
        CliCommandInfo info;
        info.name = QStringLiteral("export-csv");
        info.syntax.options = QList<CliOption>{CliOption::flag(QStringLiteral("--tidy"))} << cliOptions::keySources()
                                                                                          << cliOptions::settings();
        info.syntax.operands = QStringLiteral("INPUT OUTPUT");
        info.help = {
            QStringLiteral("Write the report database INPUT as the spreadsheet export OUTPUT (';'-separated,"),
            QStringLiteral("8-bit text, today's date), the estimate recomputed for every report with the"),
            QStringLiteral("accuracies of --settings (a settaggi.nfo file) or the built-in ones."),
            QStringLiteral("--tidy writes the file for statistics software instead: a header of the data"),
            QStringLiteral("dictionary's names, ','-separated, UTF-8, ISO dates, the codes as numbers,"),
            QStringLiteral("and the final, after-imaging and pre-test estimates and the stage group."),
        };
        return info;
    }

    int execute(const CliArguments &args, CliStreams &io) const override
    {
        QIODevice &err = io.err;
        DatabaseCommandArgs parsed;
        if (const int code = databaseCommandArgs(name(), args, parsed, err))
            return code;
        LocalSettings settings;
        if (const int code = readSettingsOption(parsed.settingsPath, settings, err))
            return code;
        QByteArray key;
        WholeFileWriter output(parsed.output);
        const bool tidy = args.isSet(QStringLiteral("--tidy"));
        const CsvExportWriter csv(settings.accuracies, shortDateToday());
        const TidyCsvWriter tidyCsv(settings.accuracies);
        // The rows of a chunk of reports are made on another core while the next chunk is read.
        OrderedPipeline<ReportEntries> rows(
            [&]() -> OrderedPipeline<ReportEntries>::Work {
                const auto work = [](auto writer) {
                    return [writer](ReportEntries &reports, QByteArray &out) mutable {
                        // Room for the longest rows the reports can make: memory never written costs nothing.
                        out.reserve(2 * reports.text().size() + 5 * ReportTagCount * reports.size() + 64
                                    + (96 * reports.size()));
                        for (const QByteArrayView report : reports)
                            writer.appendRow(report, out);
                    };
                };
                if (tidy)
                    return work(tidyCsv);
                return work(csv);
            },
            [&output](const QByteArray &out) { return output.write(out); });
        bool headerWritten = false;
        const auto writeHeader = [&] {
            headerWritten = true;
            QByteArray header;
            if (tidy)
                TidyCsvWriter::appendHeader(header);
            else
                csv.appendHeader(header);
            return output.write(header);
        };
        ReportEntries chunk;
        const auto submit = [&] {
            ReportEntries next = rows.spare();
            next.rewind();
            next.reserve(0, WorkChunkSize + 4096);
            return rows.submit(std::exchange(chunk, std::move(next)));
        };
        const auto entry = [&](QByteArrayView report) {
            if (!headerWritten && !writeHeader())
                return false;
            chunk.append(report);
            return chunk.text().size() < WorkChunkSize || submit();
        };
        const auto finish = [&] {
            if (!headerWritten && !writeHeader())
                return false;
            return (chunk.isEmpty() || submit()) && rows.finish();
        };
        return streamForCommand(parsed, key, output, entry, finish, err);
    }
};

} // namespace

std::unique_ptr<CliCommand> makeExportCsvCommand()
{
    return std::make_unique<ExportCsvCommand>();
}

} // namespace orbika
