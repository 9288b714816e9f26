#include "Cli.h"

#include "app/Accounts.h"
#include "app/CliTransfers.h"
#include "app/DemoInstallation.h"
#include "app/InstallationConfig.h"
#include "app/LocalSettings.h"
#include "app/UiTexts.h"
#include "calc/Estimate.h"
#include "calc/ResultDisplay.h"
#include "calc/StageGroup.h"
#include "reports/CsvExport.h"
#include "reports/DatabaseFile.h"
#include "reports/ReportText.h"
#include "reports/TextScrambler.h"

#include <QIODevice>
#include <QStringDecoder>

namespace orbika {

namespace {

constexpr int ExitUsage = 2;

const char usageText[] =
    "Usage: orbika-cli COMMAND [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  estimate [--verbose] [--lang en|it] [--settings FILE] [--chart FILE.png] [REPORT]\n"
    "      Estimate the probability of mediastinal involvement for a report text\n"
    "      (<c01_>2<c02_>3...), given as REPORT or on standard input (absent or \"-\").\n"
    "      --chart also writes the chart of the estimate, as the calculation log window\n"
    "      shows it, as a PNG picture (no display needed); one that cannot be written\n"
    "      exits with 1 and prints nothing else.\n"
    "      Prints the calculation log, then Result, Colour, Title, Comment and the\n"
    "      pathologic Stage group of the report's T, N and M.\n"
    "  hash-password\n"
    "      Read one password from standard input (asked for without echo on a terminal)\n"
    "      and print its Argon2id hash, the last field of a line of the accounts file.\n"
    "  make-demo-config FOLDER\n"
    "      Write a demo installation into FOLDER: orbika.ini with a random scrambler key and\n"
    "      server values on 127.0.0.1, the accounts file for Admin, Zolvek and User1 to User40,\n"
    "      and demo-passwords.txt (readable by you only) with their random passwords.\n"
    "      Replaces nothing that exists.\n"
    "  scramble [--key KEY | --config FILE] [--min N] [--max N]\n"
    "  unscramble [--key KEY | --config FILE]\n"
    "      Scramble standard input to standard output, or turn a scrambled text back, each\n"
    "      byte one character (code 0-255); nothing is added. --min and --max bound the\n"
    "      filler runs (default 0 and 0, the form of report codes and .eod files). Without\n"
    "      --key the scrambler key of the installation is used: orbika.ini given by --config,\n"
    "      else the one Orbika itself would read. An invalid or missing key exits with 2,\n"
    "      a scrambled text that cannot be paired with 1.\n"
    "  export-csv [--key KEY | --config FILE] [--settings FILE] INPUT OUTPUT\n"
    "      Write the report database INPUT as the spreadsheet export OUTPUT (';'-separated,\n"
    "      8-bit text, today's date), the estimate recomputed for every report with the\n"
    "      accuracies of --settings (a settaggi.nfo file) or the built-in ones.\n"
    "  convert [--key KEY | --config FILE] INPUT OUTPUT\n"
    "      Copy a report database from one form to the other: a name holding .eod is the\n"
    "      scrambled form, one holding .orb the open form (one report a line).\n"
    "      INPUT's form comes from its name in the same way. The key (needed for a .eod\n"
    "      file only) comes as for scramble. A file that cannot be read, decoded or\n"
    "      written exits with 1, a wrong option or a missing key with 2.\n"
    "  upload [--config FILE] --account NAME [--settings FILE] INPUT\n"
    "      Store the report database INPUT (.orb or .eod) on the project's FTP server as a\n"
    "      new database of the account, in its folder; prints the name it was stored under.\n"
    "  download [--config FILE] --account NAME [--settings FILE] OUTPUT\n"
    "      Write the account's newest database on the server to OUTPUT (.eod scrambled,\n"
    "      .orb open); exits with 3 when the account's folder holds none.\n"
    "  consolidate [--config FILE] --account NAME [--settings FILE] OUTPUT\n"
    "      For administrators: merge the newest database of Zolvek and of User1 to User40\n"
    "      into OUTPUT. A folder whose newest database cannot be read is left out: OUTPUT\n"
    "      holds the others, and the exit code is 4.\n"
    "      These three read the account's password from standard input (asked for without\n"
    "      echo on a terminal) and check it first: a wrong one exits with 2, nothing sent.\n"
    "      --settings takes the proxy from a settaggi.nfo file. Progress goes to standard\n"
    "      error; a failed transfer prints why, exits with 1 and writes no file. Success is\n"
    "      reported once OUTPUT is written whole; one that cannot be written exits with 1.\n"
    "  check-connection [--config FILE]\n"
    "      Try a TCP connection to the three probe hosts of the installation and print\n"
    "      one line for each, OK or ERROR.\n"
    "  help\n"
    "      Show this text.\n";

void write(QIODevice &device, const QString &text)
{
    device.write(text.toUtf8());
}

int usageError(QIODevice &err, const QString &message)
{
    write(err, QStringLiteral("orbika-cli: %1\nTry 'orbika-cli help'.\n").arg(message));
    return ExitUsage;
}

// Report texts are 8-bit; a terminal or a script may hand them over as UTF-8.
QString decodeInput(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    return text;
}

int estimateCommand(const QStringList &args, QIODevice &in, QIODevice &out, QIODevice &err,
                    const CliPainting &painting)
{
    bool verbose = false;
    Language language = Language::English;
    QString settingsPath;
    QString chartPath;
    QString report;
    bool haveReport = false;

    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("--verbose")) {
            verbose = true;
        } else if (arg == QLatin1String("--lang") || arg == QLatin1String("--settings")
                   || arg == QLatin1String("--chart")) {
            if (i + 1 >= args.size())
                return usageError(err, QStringLiteral("%1 needs a value").arg(arg));
            const QString value = args.at(++i);
            if (arg == QLatin1String("--settings")) {
                settingsPath = value;
            } else if (arg == QLatin1String("--chart")) {
                if (value.isEmpty())
                    return usageError(err, QStringLiteral("--chart needs a file name"));
                chartPath = value;
            } else if (value == QLatin1String("en")) {
                language = Language::English;
            } else if (value == QLatin1String("it")) {
                language = Language::Italian;
            } else {
                return usageError(err, QStringLiteral("--lang takes en or it, not '%1'").arg(value));
            }
        } else if (arg.startsWith(u'-') && arg != QLatin1String("-")) {
            return usageError(err, QStringLiteral("unknown option '%1'").arg(arg));
        } else if (haveReport) {
            return usageError(err, QStringLiteral("only one report can be given"));
        } else {
            haveReport = true;
            report = arg;
        }
    }

    LocalSettings settings;
    if (!settingsPath.isEmpty()) {
        const SettingsReadResult read = readLocalSettings(settingsPath, settings);
        if (read.status == SettingsReadResult::Status::Missing) {
            write(err, QStringLiteral("orbika-cli: %1: no such file\n").arg(settingsPath));
            return ExitUsage;
        }
        if (!read.ok()) {
            write(err, QStringLiteral("orbika-cli: %1\n").arg(read.message(settingsPath)));
            return ExitUsage;
        }
    }

    if (!haveReport || report == QLatin1String("-"))
        report = decodeInput(in.readAll());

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
    const StageGroup stage = pathologicStageGroup(inputs.tnmT, inputs.tnmN, inputs.tnmM);
    text += QStringLiteral("Stage: %1 (%2)\n")
                .arg(stageGroupShort(stage, language),
                     stage.hasGroup() ? UiTexts::text(language, "txt_stage_edition") : stageGroupNote(stage, language));
    write(out, text);
    return 0;
}

// The password is one line: the sign-in prompt takes no line break either.
int hashPasswordCommand(const QStringList &args, QIODevice &in, QIODevice &out, QIODevice &err)
{
    if (!args.isEmpty())
        return usageError(err, QStringLiteral("hash-password takes no arguments; it reads the password from "
                                              "standard input"));
    QByteArray password = in.readAll();
    if (password.endsWith('\n'))
        password.chop(password.endsWith("\r\n") ? 2 : 1);
    const bool empty = password.isEmpty();
    const bool oneLine = !password.contains('\n') && !password.contains('\r');
    const QByteArray hash = empty || !oneLine ? QByteArray() : hashPassword(password);
    wipeSecret(password);

    if (empty) {
        write(err, QStringLiteral("orbika-cli: the password is empty; an account needs one\n"));
        return ExitUsage;
    }
    if (!oneLine) {
        write(err, QStringLiteral("orbika-cli: the password must be a single line\n"));
        return ExitUsage;
    }
    if (hash.isEmpty()) {
        write(err, QStringLiteral("orbika-cli: the password could not be hashed (out of memory?)\n"));
        return 1;
    }
    out.write(hash + '\n');
    return 0;
}

// The key from --key, else from the installation configuration; empty with a message on `err` when there is none.
QByteArray scramblerKeyFor(const QString &given, bool haveKey, const QString &configPath, QIODevice &err)
{
    if (haveKey) {
        if (const QString problem = scramblerKeyProblem(given); !problem.isEmpty()) {
            write(err, QStringLiteral("orbika-cli: the key given by --key %1\n").arg(problem));
            return {};
        }
        return given.toLatin1();
    }
    const QString path = configPath.isEmpty() ? findInstallationConfig() : configPath;
    if (path.isEmpty()) {
        // The folders that were looked in: an installed orbika-cli looks in /etc/orbika alone.
        write(err, QStringLiteral("orbika-cli: no scrambler key: give --key or --config, or install %1 in %2\n")
                       .arg(QLatin1String(InstallationConfigFileName),
                            installationConfigFolders().join(QLatin1String(" or "))));
        return {};
    }
    InstallationConfig config;
    const ConfigReadResult read = readInstallationConfig(path, config);
    if (!read.ok()) {
        write(err, QStringLiteral("orbika-cli: %1\n").arg(read.message));
        return {};
    }
    return config.scramblerKey;
}

// Decodes standard input a block at a time, so a database of 150 MB needs neither 150 MB of memory nor a pass
// through cold pages. A block is decoded with the key as it stands after the symbols before it (rotated right by
// their number, twice the text decoded so far) and must hold an even number of symbols. Rather than count them
// first, a block is decoded as it is; when that fails for an odd count, its last key character is held back for the
// next block and the rest decoded again. Blocks are filled up to the same size, so a file without filler after its
// first character is odd only in its first block. When the input as a whole turns out odd, the blocks before have
// already been written.
int unscrambleStream(QIODevice &in, QIODevice &out, QIODevice &err, const QByteArray &key)
{
    constexpr qsizetype BlockSize = qsizetype(1) << 20;
    bool isKey[256] = {};
    for (const char c : key)
        isKey[uchar(c)] = true;
    const qsizetype length = key.size();
    qsizetype step = 0;
    QByteArray block(BlockSize, Qt::Uninitialized);
    qsizetype carried = 0;
    for (;;) {
        const qint64 got = in.read(block.data() + carried, BlockSize - carried);
        if (got < 0) {
            write(err, QStringLiteral("orbika-cli: cannot read standard input: %1\n").arg(in.errorString()));
            return 1;
        }
        // A whole input read in one go is known to be odd before anything is written.
        const bool last = got == 0 || in.atEnd();
        qsizetype size = carried + qsizetype(got);
        const auto *bytes = reinterpret_cast<const uchar *>(block.constData());
        const QByteArray working = key.right(step) + key.left(length - step);
        std::optional<QByteArray> text = unscrambleBytes(QByteArrayView(bytes, size), working);
        qsizetype held = 0;
        if (!text && !last) {
            while (!isKey[bytes[size - 1]])
                --size;
            held = 1;
            --size;
            text = unscrambleBytes(QByteArrayView(bytes, size), working);
        }
        if (!text) {
            write(err, QStringLiteral("orbika-cli: the input holds an odd number of key characters; it is not a "
                                      "whole scrambled text\n"));
            return 1;
        }
        out.write(*text);
        if (last)
            return 0;
        step = (step + 2 * text->size()) % length;
        if (held)
            block.data()[0] = char(bytes[size]);
        carried = held;
    }
}

// Bytes in, bytes out: a database file of 150 MB never becomes a QString here.
int scrambleCommand(bool reverse, const QStringList &args, QIODevice &in, QIODevice &out, QIODevice &err)
{
    const QString command = QLatin1String(reverse ? "unscramble" : "scramble");
    QString key;
    bool haveKey = false;
    QString configPath;
    int bounds[2] = {0, 0};
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        const bool bound = arg == QLatin1String("--min") || arg == QLatin1String("--max");
        if (arg != QLatin1String("--key") && arg != QLatin1String("--config") && (!bound || reverse)) {
            if (arg.startsWith(u'-'))
                return usageError(err, QStringLiteral("unknown option '%1' for %2").arg(arg, command));
            return usageError(err, QStringLiteral("%1 reads standard input and takes no file").arg(command));
        }
        if (i + 1 >= args.size())
            return usageError(err, QStringLiteral("%1 needs a value").arg(arg));
        const QString value = args.at(++i);
        if (arg == QLatin1String("--key")) {
            key = value;
            haveKey = true;
        } else if (arg == QLatin1String("--config")) {
            configPath = value;
        } else {
            bool number = false;
            bounds[arg == QLatin1String("--max")] = value.toInt(&number);
            if (!number)
                return usageError(err, QStringLiteral("%1 takes a whole number, not '%2'").arg(arg, value));
        }
    }
    if (haveKey && !configPath.isEmpty())
        return usageError(err, QStringLiteral("give either --key or --config, not both"));

    const QByteArray scramblerKey = scramblerKeyFor(key, haveKey, configPath, err);
    if (scramblerKey.isEmpty())
        return ExitUsage;

    if (reverse)
        return unscrambleStream(in, out, err, scramblerKey);
    out.write(scrambleBytes(in.readAll(), scramblerKey, bounds[0], bounds[1]));
    return 0;
}

// The options and the two files of export-csv and convert.
struct DatabaseCommandArgs
{
    QString key;
    bool haveKey = false;
    QString configPath;
    QString settingsPath;
    QString input;
    QString output;
};

// Returns 0 when the arguments are usable, else the exit code after the message.
int parseDatabaseCommand(const QString &command, const QStringList &args, bool takesSettings,
                         DatabaseCommandArgs &parsed, QIODevice &err)
{
    QStringList files;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        const bool known = arg == QLatin1String("--key") || arg == QLatin1String("--config")
            || (takesSettings && arg == QLatin1String("--settings"));
        if (!known) {
            if (arg.startsWith(u'-') && arg.size() > 1)
                return usageError(err, QStringLiteral("unknown option '%1' for %2").arg(arg, command));
            files << arg;
            continue;
        }
        if (i + 1 >= args.size())
            return usageError(err, QStringLiteral("%1 needs a value").arg(arg));
        const QString value = args.at(++i);
        if (arg == QLatin1String("--key")) {
            parsed.key = value;
            parsed.haveKey = true;
        } else if (arg == QLatin1String("--config")) {
            parsed.configPath = value;
        } else {
            parsed.settingsPath = value;
        }
    }
    if (parsed.haveKey && !parsed.configPath.isEmpty())
        return usageError(err, QStringLiteral("give either --key or --config, not both"));
    if (files.size() != 2)
        return usageError(err, QStringLiteral("%1 takes an input and an output file").arg(command));
    parsed.input = files.at(0);
    parsed.output = files.at(1);
    return 0;
}

// Loads INPUT; the key is looked for only when its name says it is scrambled. Returns 0 or the exit code.
int loadForCommand(const DatabaseCommandArgs &args, QByteArray &key, QList<QByteArray> &entries, QIODevice &err)
{
    if (databaseFormOfPath(args.input) == DatabaseForm::Scrambled && key.isEmpty()) {
        key = scramblerKeyFor(args.key, args.haveKey, args.configPath, err);
        if (key.isEmpty())
            return ExitUsage;
    }
    DatabaseLoadResult loaded = loadDatabaseFile(args.input, key);
    if (!loaded.ok) {
        write(err, QStringLiteral("orbika-cli: %1\n").arg(loaded.message));
        return 1;
    }
    if (!loaded.message.isEmpty())
        write(err, QStringLiteral("orbika-cli: note: %1\n").arg(loaded.message));
    entries = std::move(loaded.entries);
    return 0;
}

int exportCsvCommand(const QStringList &args, QIODevice &err)
{
    DatabaseCommandArgs parsed;
    if (const int code = parseDatabaseCommand(QStringLiteral("export-csv"), args, true, parsed, err))
        return code;
    LocalSettings settings;
    if (!parsed.settingsPath.isEmpty()) {
        const SettingsReadResult read = readLocalSettings(parsed.settingsPath, settings);
        if (read.status == SettingsReadResult::Status::Missing) {
            write(err, QStringLiteral("orbika-cli: %1: no such file\n").arg(parsed.settingsPath));
            return ExitUsage;
        }
        if (!read.ok()) {
            write(err, QStringLiteral("orbika-cli: %1\n").arg(read.message(parsed.settingsPath)));
            return ExitUsage;
        }
    }
    QByteArray key;
    QList<QByteArray> entries;
    if (const int code = loadForCommand(parsed, key, entries, err))
        return code;
    const FileSaveResult saved = saveCsvFile(parsed.output, exportCsv(entries, settings.accuracies, shortDateToday()));
    if (!saved.ok) {
        write(err, QStringLiteral("orbika-cli: %1\n").arg(saved.message));
        return 1;
    }
    return 0;
}

int convertCommand(const QStringList &args, QIODevice &err)
{
    DatabaseCommandArgs parsed;
    if (const int code = parseDatabaseCommand(QStringLiteral("convert"), args, false, parsed, err))
        return code;
    const DatabaseForm outputForm = databaseFormOfPath(parsed.output);
    if (outputForm == DatabaseForm::Unknown)
        return usageError(err, QStringLiteral("the output's name must hold .eod (scrambled) or .orb (open): %1")
                                   .arg(parsed.output));
    QByteArray key;
    if (outputForm == DatabaseForm::Scrambled) {
        key = scramblerKeyFor(parsed.key, parsed.haveKey, parsed.configPath, err);
        if (key.isEmpty())
            return ExitUsage;
    }
    QList<QByteArray> entries;
    if (const int code = loadForCommand(parsed, key, entries, err))
        return code;
    const FileSaveResult saved = outputForm == DatabaseForm::Scrambled
        ? saveDatabaseFile(parsed.output, entries, key)
        : saveFileWhole(parsed.output, databaseText(entries));
    if (!saved.ok) {
        write(err, QStringLiteral("orbika-cli: %1\n").arg(saved.message));
        return 1;
    }
    return 0;
}

} // namespace

int runCli(const QStringList &args, QIODevice &in, QIODevice &out, QIODevice &err, const CliPainting &painting)
{
    if (args.isEmpty())
        return usageError(err, QStringLiteral("no command given"));
    const QString &command = args.first();
    const QStringList rest = args.mid(1);
    if (command == QLatin1String("estimate"))
        return estimateCommand(rest, in, out, err, painting);
    if (command == QLatin1String("hash-password"))
        return hashPasswordCommand(rest, in, out, err);
    if (command == QLatin1String("scramble") || command == QLatin1String("unscramble"))
        return scrambleCommand(command == QLatin1String("unscramble"), rest, in, out, err);
    if (command == QLatin1String("export-csv"))
        return exportCsvCommand(rest, err);
    if (command == QLatin1String("convert"))
        return convertCommand(rest, err);
    if (command == QLatin1String("make-demo-config")) {
        if (rest.size() != 1)
            return usageError(err, QStringLiteral("make-demo-config takes one folder"));
        const DemoInstallationResult demo = makeDemoInstallation(rest.first());
        if (!demo.ok) {
            write(err, QStringLiteral("orbika-cli: %1\n").arg(demo.error));
            return 1;
        }
        write(out, QStringLiteral("%1\n%2\n%3\n").arg(demo.configPath, demo.accountsPath, demo.passwordsPath));
        return 0;
    }
    if (isTransferCommand(command))
        return runTransferCommand(command, rest, in, out, err);
    if (command == QLatin1String("help") || command == QLatin1String("--help") || command == QLatin1String("-h")) {
        out.write(usageText);
        return 0;
    }
    return usageError(err, QStringLiteral("unknown command '%1'").arg(command));
}

} // namespace orbika
