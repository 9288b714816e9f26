#include "Cli.h"

#include "app/Accounts.h"
#include "app/DemoInstallation.h"
#include "app/InstallationConfig.h"
#include "app/LocalSettings.h"
#include "app/cli/CommandFiles.h"
#include "base/UiTexts.h"
#include "calc/Estimate.h"
#include "calc/ResultDisplay.h"
#include "calc/StageGroup.h"
#include "reports/Cohort.h"
#include "reports/CohortText.h"
#include "reports/CsvExport.h"
#include "reports/DatabaseFile.h"
#include "reports/OrderedPipeline.h"
#include "reports/ReportText.h"
#include "reports/TextScrambler.h"
#include "sync/FileServer.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QIODevice>
#include <QScopeGuard>
#include <QStringDecoder>

#include <algorithm>
#include <new>

namespace orbika {

namespace {

constexpr int ExitUsage = 2;

const char usageText[] = "Usage: orbika-cli COMMAND [OPTIONS]\n"
                         "\n"
                         "Commands:\n"
                         "  estimate [--verbose] [--lenient] [--lang en|it] [--settings FILE] [--chart FILE.png]\n"
                         "           [REPORT]\n"
                         "      Estimate the probability of mediastinal involvement for a report text\n"
                         "      (<c01_>2<c02_>3...<end!>), given as REPORT or on standard input (absent or \"-\").\n"
                         "      A code tag left out takes its default (<c07_> out: CT not done). A text with none\n"
                         "      of a report's tags, or a code tag whose value is not one of its codes (empty, not\n"
                         "      a digit, out of range, or with no tag after it), exits with 2 naming the tag and\n"
                         "      the value; so does a text that is not one whole report: a <name> that is no\n"
                         "      report tag (<c1_>, <c01>, < c01_>), a tag given twice (even with the same value),\n"
                         "      text or a second report after <end!>, a tag without its '>' (<c08_ at the end),\n"
                         "      a control character (blanks, tabs and line breaks are fine). A '<' that starts\n"
                         "      no tag (an ID \"a < b\") is text. --lenient reads all of it as the program does.\n"
                         "      --chart also writes the chart of the estimate, as the calculation log window\n"
                         "      shows it, as a PNG picture (no display needed); one that cannot be written\n"
                         "      exits with 1 and prints nothing else.\n"
                         "      Prints the calculation log, then Result, Colour, Title, Comment and the\n"
                         "      pathologic Stage group of the report's T, N and M (<c11_>, <c12_>, <c13_>: the\n"
                         "      list texts, and also T 1mi, M 1, 1c1, 1c2, with or without their letter, as\n"
                         "      T3, N2a, M1c1; a text it does not understand gives no group and is named; T, N\n"
                         "      and M are never refused). A value of --settings out of its range (an accuracy\n"
                         "      of 0 or 150) is brought into it, with a note on standard error naming the line.\n"
                         "  hash-password\n"
                         "      Read one password from standard input (asked for without echo on a terminal)\n"
                         "      and print its Argon2id hash, the last field of a line of the accounts file.\n"
                         "  make-demo-config FOLDER\n"
                         "      Write a demo installation into FOLDER: orbika.ini with a random scrambler key and\n"
                         "      server values on 127.0.0.1, the accounts file for Admin, Zolvek and User1 to User40,\n"
                         "      and demo-passwords.txt (readable by you only) with their random passwords.\n"
                         "      Replaces nothing that exists.\n"
                         "  scramble [--key KEY | --key-file FILE | --config FILE] [--min N] [--max N]\n"
                         "  unscramble [--key KEY | --key-file FILE | --config FILE]\n"
                         "      Scramble standard input to standard output, or turn a scrambled text back, each\n"
                         "      byte one character (code 0-255); nothing is added. --min and --max bound the\n"
                         "      filler runs (default 0 and 0, the form of report codes and .eod files). The\n"
                         "      scrambler key is KEY, or the first line of FILE with --key-file, or the key of\n"
                         "      the installation: orbika.ini given by --config, else the one Orbika itself\n"
                         "      would read. --key shows the key to every user of this machine in the process\n"
                         "      list; --key-file and --config keep it out of sight. An invalid or missing key\n"
                         "      exits with 2, a scrambled text that cannot be paired with 1.\n"
                         "  export-csv [--key KEY | --key-file FILE | --config FILE] [--settings FILE] INPUT OUTPUT\n"
                         "      Write the report database INPUT as the spreadsheet export OUTPUT (';'-separated,\n"
                         "      8-bit text, today's date), the estimate recomputed for every report with the\n"
                         "      accuracies of --settings (a settaggi.nfo file) or the built-in ones.\n"
                         "  convert [--key KEY | --key-file FILE | --config FILE] INPUT OUTPUT\n"
                         "      Copy a report database from one form to the other: a name holding .eod is the\n"
                         "      scrambled form, one holding .orb the open form (one report a line).\n"
                         "      INPUT's form comes from its name in the same way. The key (needed for a .eod\n"
                         "      file only) comes as for scramble. A file that cannot be read, decoded or\n"
                         "      written exits with 1, a wrong option or a missing key with 2.\n"
                         "      export-csv and convert refuse, with 1, an INPUT that is no report database:\n"
                         "      one none of whose lines holds a report tag (<id_>, <c01_>...<end!>), such as\n"
                         "      an empty .eod or one scrambled with another key; the empty database the\n"
                         "      program writes (one filler character) and an empty .orb are an empty list.\n"
                         "  cohort [--key KEY | --key-file FILE | --config FILE] [--settings FILE] [--lang en|it]\n"
                         "         [--json] [--chart FILE.png] INPUT\n"
                         "      Validate the estimate on the report database INPUT (.orb or .eod): for every\n"
                         "      report whose pathologic N is 0, 1 (not involved), 2, 2a, 2b or 3 (involved),\n"
                         "      the final and the pre-test estimate, recomputed as export-csv does, against the\n"
                         "      outcome: calibration (intercept and slope of the logistic fit, calibration in\n"
                         "      the large, bands with Wilson intervals), discrimination (C statistic with its\n"
                         "      DeLong interval), the Brier score, and the 8% rule (involvement under 8%,\n"
                         "      sensitivity, specificity); the reports of each account, the duplicate IDs, and\n"
                         "      how many reports held a missing or invalid code, read with its default.\n"
                         "      Prints a summary in the language of --lang, or with --json one JSON object\n"
                         "      (null where a figure is undefined). --chart also writes the calibration plots\n"
                         "      as a PNG picture. A file that cannot be read or decoded, or is no report\n"
                         "      database (no line holds a report's tags), exits with 1, a wrong option or key\n"
                         "      with 2; an empty database, or one without outcomes, exits with 0.\n"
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
                         "      --settings takes the proxy from a settaggi.nfo file; a port over 9999 is read as\n"
                         "      9999, with a note on standard error naming the line. Progress goes to standard\n"
                         "      error; a failed transfer prints why, exits with 1 and writes no file. Success is\n"
                         "      reported once OUTPUT is written whole; one that cannot be written exits with 1.\n"
                         "  check-connection [--config FILE]\n"
                         "      Try a TCP connection to the three probe hosts of the installation and print\n"
                         "      one line for each, OK or ERROR.\n"
                         "  help\n"
                         "      Show this text.\n"
                         "\n"
                         "Messages on standard error show file names and values without control characters.\n"
                         "An output file (--chart, OUTPUT) that is a file the command reads, by any name or\n"
                         "link, is refused with 2 before anything is written: the database, the settings, the\n"
                         "key file, the report's file on standard input, and the installation's orbika.ini\n"
                         "and accounts file.\n"
                         "A command whose result cannot be written to standard output (a full disk) exits\n"
                         "with 1. Standard input is read whole by estimate (at most 16 MB) and hash-password\n"
                         "(64 KB); scramble and unscramble stream it, a block at a time, whatever its size.\n"
                         "convert, export-csv and cohort stream INPUT too, holding one report line at a time:\n"
                         "a line of more than 64 MiB is no report and exits with 1, naming its number. A\n"
                         "settings file (--settings) of more than 64 KiB is not read and exits with 2.\n";

void write(QIODevice &device, const QString &text)
{
    device.write(text.toUtf8());
}

// The lines of `text` without their control characters: IDs, accounts and file names come from the reports and may
// hold escape sequences that a terminal would act on.
QString printableLines(const QString &text)
{
    QStringList lines = text.split(u'\n');
    for (QString &line : lines)
        line = printableText(line);
    return lines.join(u'\n');
}

int usageError(QIODevice &err, const QString &message)
{
    write(err, QStringLiteral("orbika-cli: %1\nTry 'orbika-cli help'.\n").arg(message));
    return ExitUsage;
}

// Standard output as the commands see it. A write that fails (a full disk, /dev/full) is remembered, and every write
// after it fails too, so that runCli can turn what would have ended as a success into a failure with one line.
class CheckedOutput : public QIODevice
{
public:
    explicit CheckedOutput(QIODevice &target)
        : m_target(target)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }

    // Flushes what the target holds back; returns why standard output failed, or an empty text.
    QString finish()
    {
        if (m_problem.isEmpty()) {
            if (auto *file = qobject_cast<QFileDevice *>(&m_target); file && !file->flush())
                fail();
        }
        return m_problem;
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (!m_problem.isEmpty())
            return -1;
        qint64 done = 0;
        while (done < size) {
            const qint64 count = m_target.write(data + done, size - done);
            if (count <= 0) {
                fail();
                return -1;
            }
            done += count;
        }
        return size;
    }

private:
    void fail()
    {
        m_problem = m_target.errorString();
        if (m_problem.isEmpty() || m_problem == QLatin1String("Unknown error"))
            m_problem = QStringLiteral("the write failed");
    }

    QIODevice &m_target;
    QString m_problem;
};

// Standard error as the commands see it: every message without its control characters but the line breaks. A file
// name, an ID, a value or a server's reply quoted in a message comes from the user, a report or the server, and may
// hold escape sequences that a terminal would act on; filtering here covers every message, a new one included.
class PrintableMessages : public QIODevice
{
public:
    explicit PrintableMessages(QIODevice &target)
        : m_target(target)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        // Each write is one whole message, so no character is split between two writes.
        const QByteArray printable = printableLines(QString::fromUtf8(data, size)).toUtf8();
        return m_target.write(printable) == printable.size() ? size : -1;
    }

private:
    QIODevice &m_target;
};

constexpr qint64 MiB = qint64(1) << 20;

// Standard input whole, up to `limit` bytes: a device such as /dev/zero never ends, and reading it to its end would
// take all the memory there is before failing. False after one line on `err` that names standard input.
bool readInput(QIODevice &in, qint64 limit, const char *tooMuch, QByteArray &bytes, QIODevice &err)
{
    try {
        // The input may be a password: the block is wiped, and one reservation keeps a short input from moving.
        QByteArray block(qsizetype(std::min(limit + 1, MiB)), Qt::Uninitialized);
        const auto wiped = qScopeGuard([&block] { wipeSecret(block); });
        bytes = QByteArray();
        bytes.reserve(block.size());
        for (;;) {
            const qint64 got = in.read(block.data(), block.size());
            if (got < 0) {
                write(err, QStringLiteral("orbika-cli: cannot read standard input: %1\n").arg(in.errorString()));
                return false;
            }
            if (got == 0)
                return true;
            if (bytes.size() + got > limit) {
                wipeSecret(bytes);
                bytes = QByteArray();
                const QString size = limit >= 1024 * MiB ? QStringLiteral("%1 GB").arg(limit / (1024 * MiB))
                    : limit >= MiB                       ? QStringLiteral("%1 MB").arg(limit / MiB)
                                                         : QStringLiteral("%1 KB").arg(limit / 1024);
                write(err,
                      QStringLiteral("orbika-cli: standard input holds more than %1, %2\n")
                          .arg(size, QLatin1String(tooMuch)));
                return false;
            }
            bytes.append(block.constData(), qsizetype(got));
        }
    } catch (const std::bad_alloc &) {
        bytes = QByteArray();
        err.write("orbika-cli: standard input cannot be read: there is not enough memory for it\n");
        return false;
    }
}

// Reads the settings file that --settings names into `settings`, saying on `err` which values it brought into their
// range. Returns 0 or the exit code after the message.
int readSettingsOption(const QString &path, LocalSettings &settings, QIODevice &err)
{
    if (path.isEmpty())
        return 0;
    const SettingsReadResult read = readLocalSettings(path, settings);
    if (read.status == SettingsReadResult::Status::Missing) {
        write(err, QStringLiteral("orbika-cli: %1: no such file\n").arg(path));
        return ExitUsage;
    }
    if (!read.ok()) {
        write(err, QStringLiteral("orbika-cli: %1\n").arg(read.message(path)));
        return ExitUsage;
    }
    for (const SettingsReadResult::Clamped &clamped : read.clamped)
        write(err, QStringLiteral("orbika-cli: note: %1\n").arg(clamped.message(path)));
    return 0;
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

int estimateCommand(const QStringList &args, QIODevice &in, QIODevice &out, QIODevice &err, const CliPainting &painting)
{
    bool verbose = false;
    bool lenient = false;
    Language language = Language::English;
    QString settingsPath;
    QString chartPath;
    QString report;
    bool haveReport = false;

    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("--verbose")) {
            verbose = true;
        } else if (arg == QLatin1String("--lenient")) {
            lenient = true;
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

    const bool reportFromInput = !haveReport || report == QLatin1String("-");
    if (!chartPath.isEmpty()) {
        QList<CommandInput> inputs = installationInputs({});
        if (!settingsPath.isEmpty())
            inputs.prepend({settingsPath, "the settings file", "the settings"});
        if (const QString refusal = outputOverInput(chartPath, "the chart", inputs, reportFromInput ? &in : nullptr);
            !refusal.isEmpty())
            return usageError(err, refusal);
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
            return ExitUsage;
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
                     printableText(stage.hasGroup() ? UiTexts::text(language, "txt_stage_edition")
                                                    : stageGroupNote(stage, language)));
    write(out, text);
    return 0;
}

// The password is one line: the sign-in prompt takes no line break either.
int hashPasswordCommand(const QStringList &args, QIODevice &in, QIODevice &out, QIODevice &err)
{
    if (!args.isEmpty())
        return usageError(err,
                          QStringLiteral("hash-password takes no arguments; it reads the password from "
                                         "standard input"));
    QByteArray password;
    if (!readInput(in, MiB / 16, "too much for a password", password, err))
        return 1;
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

// Where the scrambler key comes from: --key, --key-file or --config, at most one; with none, the installation's.
struct KeyOptions
{
    QString key;
    bool haveKey = false;
    QString keyFile;
    bool haveKeyFile = false;
    QString configPath;

    // Takes `value` when `option` is one of the three; false when it is not one of them.
    bool take(const QString &option, const QString &value)
    {
        if (option == QLatin1String("--key")) {
            key = value;
            haveKey = true;
        } else if (option == QLatin1String("--key-file")) {
            keyFile = value;
            haveKeyFile = true;
        } else if (option == QLatin1String("--config")) {
            configPath = value;
        } else {
            return false;
        }
        return true;
    }
    static bool isOption(const QString &arg)
    {
        return arg == QLatin1String("--key") || arg == QLatin1String("--key-file") || arg == QLatin1String("--config");
    }
    bool tooMany() const { return int(haveKey) + int(haveKeyFile) + int(!configPath.isEmpty()) > 1; }
};

constexpr char TooManyKeySources[] = "give only one of --key, --key-file and --config";

// The files a database command reads: the database, the settings, the key file, and the installation's files, which
// it reads for the key or Orbika would.
QList<CommandInput> databaseCommandInputs(const QString &database, const QString &settingsPath,
                                          const KeyOptions &keyOptions)
{
    QList<CommandInput> inputs{{database, "the input file", "the database"}};
    if (!settingsPath.isEmpty())
        inputs.append({settingsPath, "the settings file", "the settings"});
    if (keyOptions.haveKeyFile)
        inputs.append({keyOptions.keyFile, "the key file", "the key"});
    return inputs + installationInputs(keyOptions.configPath);
}

// A key file holds the key on its first line, blanks and line breaks around it ignored; the rest is not read.
QByteArray keyFromFile(const QString &path, QIODevice &err)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        write(err, QStringLiteral("orbika-cli: the key file %1 cannot be read: %2\n").arg(path, file.errorString()));
        return {};
    }
    // Bounded, so that a device such as /dev/zero gives an error rather than an endless read.
    QByteArray line = file.readLine(1024);
    if (line.isEmpty() && file.error() != QFileDevice::NoError) {
        write(err, QStringLiteral("orbika-cli: the key file %1 cannot be read: %2\n").arg(path, file.errorString()));
        return {};
    }
    const QByteArray key = trimControl(QString::fromLatin1(line)).toLatin1();
    wipeSecret(line);
    if (key.isEmpty()) {
        write(err, QStringLiteral("orbika-cli: the key file %1 holds no key on its first line\n").arg(path));
        return {};
    }
    if (const QString problem = scramblerKeyProblem(QString::fromLatin1(key)); !problem.isEmpty()) {
        write(err, QStringLiteral("orbika-cli: the key in the key file %1 %2\n").arg(path, problem));
        return {};
    }
    return key;
}

// The key the options name, else the installation configuration's; empty with a message on `err` when there is none.
QByteArray scramblerKeyFor(const KeyOptions &options, QIODevice &err)
{
    if (options.haveKey) {
        if (const QString problem = scramblerKeyProblem(options.key); !problem.isEmpty()) {
            write(err, QStringLiteral("orbika-cli: the key given by --key %1\n").arg(problem));
            return {};
        }
        return options.key.toLatin1();
    }
    if (options.haveKeyFile)
        return keyFromFile(options.keyFile, err);
    const QString path = options.configPath.isEmpty() ? findInstallationConfig() : options.configPath;
    if (path.isEmpty()) {
        // The folders that were looked in: an installed orbika-cli looks in /etc/orbika alone.
        write(err,
              QStringLiteral("orbika-cli: no scrambler key: give --key-file or --config, or install %1 in %2\n")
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

// Decodes standard input a block at a time (see unscrambleBlocks), so a database of 150 MB needs neither 150 MB of
// memory nor a pass through cold pages. When the input as a whole turns out odd, the blocks before have already been
// written.
int unscrambleStream(QIODevice &in, QIODevice &out, QIODevice &err, const QByteArray &key)
{
    const UnscrambleBlocksResult decoded = unscrambleBlocks(
        in, key, [&out](QByteArrayView piece) { return out.write(piece.data(), piece.size()) == piece.size(); });
    switch (decoded.status) {
    case UnscrambleBlocksResult::Status::Done: return 0;
    case UnscrambleBlocksResult::Status::ReadFailed:
        write(err, QStringLiteral("orbika-cli: cannot read standard input: %1\n").arg(in.errorString()));
        return 1;
    case UnscrambleBlocksResult::Status::OddCount:
        write(err,
              QStringLiteral("orbika-cli: the input holds an odd number of key characters; it is not a "
                             "whole scrambled text\n"));
        return 1;
    case UnscrambleBlocksResult::Status::Stopped: return 1; // standard output failed; runCli says so
    }
    return 1;
}

// Scrambles standard input a block at a time: the memory holds a block and what it scrambles to, whatever the
// input's size. Blocks are smaller the more filler each character may get, so that what they scramble to stays
// about a block's size.
int scrambleStream(QIODevice &in, QIODevice &out, QIODevice &err, const QByteArray &key, int minFiller, int maxFiller)
{
    StreamScrambler scrambler(key, minFiller, maxFiller);
    const qsizetype widest = 2 + 2 * qsizetype(std::clamp(std::max(minFiller, maxFiller), 0, 100));
    const qsizetype blockSize = std::max<qsizetype>(DatabaseBlockSize / widest, 4096);
    QByteArray block(blockSize, Qt::Uninitialized);
    QByteArray scrambled;
    for (;;) {
        const qint64 got = in.read(block.data(), blockSize);
        if (got < 0) {
            write(err, QStringLiteral("orbika-cli: cannot read standard input: %1\n").arg(in.errorString()));
            return 1;
        }
        scrambled.resize(0);
        if (got == 0)
            scrambler.finish(scrambled);
        else
            scrambler.scramble(QByteArrayView(block).first(qsizetype(got)), scrambled);
        if (out.write(scrambled) != scrambled.size())
            return 1; // standard output failed; runCli says so
        if (got == 0)
            return 0;
    }
}

// Bytes in, bytes out: a database file of 150 MB never becomes a QString here.
int scrambleCommand(bool reverse, const QStringList &args, QIODevice &in, QIODevice &out, QIODevice &err)
{
    const QString command = QLatin1String(reverse ? "unscramble" : "scramble");
    KeyOptions keyOptions;
    int bounds[2] = {0, 0};
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        const bool bound = arg == QLatin1String("--min") || arg == QLatin1String("--max");
        if (!KeyOptions::isOption(arg) && (!bound || reverse)) {
            if (arg.startsWith(u'-'))
                return usageError(err, QStringLiteral("unknown option '%1' for %2").arg(arg, command));
            return usageError(err, QStringLiteral("%1 reads standard input and takes no file").arg(command));
        }
        if (i + 1 >= args.size())
            return usageError(err, QStringLiteral("%1 needs a value").arg(arg));
        const QString value = args.at(++i);
        if (!keyOptions.take(arg, value)) {
            bool number = false;
            bounds[arg == QLatin1String("--max")] = value.toInt(&number);
            if (!number)
                return usageError(err, QStringLiteral("%1 takes a whole number, not '%2'").arg(arg, value));
        }
    }
    if (keyOptions.tooMany())
        return usageError(err, QLatin1String(TooManyKeySources));

    const QByteArray scramblerKey = scramblerKeyFor(keyOptions, err);
    if (scramblerKey.isEmpty())
        return ExitUsage;

    if (reverse)
        return unscrambleStream(in, out, err, scramblerKey);
    return scrambleStream(in, out, err, scramblerKey, bounds[0], bounds[1]);
}

// The options and the two files of export-csv and convert.
struct DatabaseCommandArgs
{
    KeyOptions keyOptions;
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
        const bool known = KeyOptions::isOption(arg) || (takesSettings && arg == QLatin1String("--settings"));
        if (!known) {
            if (arg.startsWith(u'-') && arg.size() > 1)
                return usageError(err, QStringLiteral("unknown option '%1' for %2").arg(arg, command));
            files << arg;
            continue;
        }
        if (i + 1 >= args.size())
            return usageError(err, QStringLiteral("%1 needs a value").arg(arg));
        const QString value = args.at(++i);
        if (!parsed.keyOptions.take(arg, value))
            parsed.settingsPath = value;
    }
    if (parsed.keyOptions.tooMany())
        return usageError(err, QLatin1String(TooManyKeySources));
    if (files.size() != 2)
        return usageError(err, QStringLiteral("%1 takes an input and an output file").arg(command));
    parsed.input = files.at(0);
    parsed.output = files.at(1);
    if (const QString refusal = outputOverInput(
            parsed.output, "its output", databaseCommandInputs(parsed.input, parsed.settingsPath, parsed.keyOptions));
        !refusal.isEmpty())
        return usageError(err, refusal);
    return 0;
}

// Reads INPUT a report at a time into `entry`, and writes OUTPUT whole or not at all through `output`, which
// `entry` fills and `finish` completes. The key is looked for only when INPUT's name says it is scrambled. Memory
// holds a block of each file, whatever their sizes. Returns 0 or the exit code.
int streamForCommand(const DatabaseCommandArgs &args, QByteArray &key, WholeFileWriter &output,
                     const DatabaseEntrySink &entry, const std::function<bool()> &finish, QIODevice &err)
{
    const DatabaseForm inputForm = databaseFormOfPath(args.input);
    if (inputForm == DatabaseForm::Scrambled && key.isEmpty()) {
        key = scramblerKeyFor(args.keyOptions, err);
        if (key.isEmpty())
            return ExitUsage;
    }
    const auto cannotWrite = [&] {
        write(err,
              QStringLiteral("orbika-cli: %1 cannot be written: %2\n")
                  .arg(QDir::toNativeSeparators(args.output), output.reason()));
        return 1;
    };
    bool opened = false;
    // The output is opened once the input is found to be a file that can be read, so that a missing input is
    // reported as such, and nothing is left behind.
    const DatabaseLoadResult read =
        streamDatabaseFile(args.input, inputForm, key, args.input, [&](QByteArrayView piece) {
            if (!opened) {
                opened = true;
                if (!output.open().isEmpty())
                    return false;
            }
            return entry(piece);
        });
    if (read.problem == DatabaseLoadResult::Problem::Stopped)
        return cannotWrite();
    if (!read.ok) {
        write(err, QStringLiteral("orbika-cli: %1\n").arg(read.message));
        return 1;
    }
    if (!read.message.isEmpty())
        write(err, QStringLiteral("orbika-cli: note: %1\n").arg(read.message));
    if (!opened && !output.open().isEmpty())
        return cannotWrite();
    if (!finish() || !output.commit().isEmpty())
        return cannotWrite();
    return 0;
}

// How much database text one piece of work of export-csv and convert takes: small enough that a few in flight
// weigh little, big enough that handing them over costs nothing.
constexpr qsizetype WorkChunkSize = qsizetype(1) << 20;

int exportCsvCommand(const QStringList &args, QIODevice &err)
{
    DatabaseCommandArgs parsed;
    if (const int code = parseDatabaseCommand(QStringLiteral("export-csv"), args, true, parsed, err))
        return code;
    LocalSettings settings;
    if (const int code = readSettingsOption(parsed.settingsPath, settings, err))
        return code;
    QByteArray key;
    const CsvExportWriter csv(settings.accuracies, shortDateToday());
    WholeFileWriter output(parsed.output);
    // The rows of a chunk of reports are made on another core while the next chunk is read.
    OrderedPipeline<ReportEntries> rows(
        [&csv]() -> OrderedPipeline<ReportEntries>::Work {
            return [writer = csv](ReportEntries &reports, QByteArray &out) mutable {
                // Room for the longest rows the reports can make: memory that is never written costs nothing.
                out.reserve(2 * reports.text().size() + 5 * ReportTagCount * reports.size() + 64);
                for (const QByteArrayView report : reports)
                    writer.appendRow(report, out);
            };
        },
        [&output](const QByteArray &out) { return output.write(out); });
    bool headerWritten = false;
    const auto writeHeader = [&] {
        headerWritten = true;
        QByteArray header;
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

int convertCommand(const QStringList &args, QIODevice &err)
{
    DatabaseCommandArgs parsed;
    if (const int code = parseDatabaseCommand(QStringLiteral("convert"), args, false, parsed, err))
        return code;
    const DatabaseForm outputForm = databaseFormOfPath(parsed.output);
    if (outputForm == DatabaseForm::Unknown)
        return usageError(
            err, QStringLiteral("the output's name must hold .eod (scrambled) or .orb (open): %1").arg(parsed.output));
    QByteArray key;
    if (outputForm == DatabaseForm::Scrambled) {
        key = scramblerKeyFor(parsed.keyOptions, err);
        if (key.isEmpty())
            return ExitUsage;
    }
    WholeFileWriter output(parsed.output);
    // The database text, every report followed by CR LF, gathered into chunks; each scrambled on another core
    // while the next is read, knowing how much text came before it.
    struct TextChunk
    {
        QByteArray text;
        qint64 before = 0;
    };
    const StreamScrambler scrambler(key);
    OrderedPipeline<TextChunk> scrambled(
        [&scrambler]() -> OrderedPipeline<TextChunk>::Work {
            return [&scrambler](TextChunk &chunk, QByteArray &out) {
                scrambler.scrambleAfter(chunk.before, chunk.text, out);
            };
        },
        [&output](const QByteArray &out) { return output.write(out); });
    TextChunk chunk;
    qint64 textSize = 0;
    const auto writeChunk = [&] {
        textSize += chunk.text.size();
        if (outputForm == DatabaseForm::Open) {
            const bool written = output.write(chunk.text);
            chunk.text.resize(0);
            return written;
        }
        TextChunk next = scrambled.spare();
        next.text.resize(0);
        next.before = chunk.before + chunk.text.size();
        return scrambled.submit(std::exchange(chunk, std::move(next)));
    };
    const auto entry = [&](QByteArrayView report) {
        if (chunk.text.capacity() < WorkChunkSize)
            chunk.text.reserve(WorkChunkSize + 4096);
        chunk.text.append(report);
        chunk.text.append("\r\n", 2);
        return chunk.text.size() < WorkChunkSize || writeChunk();
    };
    const auto finish = [&] {
        if (!chunk.text.isEmpty() && !writeChunk())
            return false;
        if (outputForm == DatabaseForm::Open)
            return true;
        if (!scrambled.finish())
            return false;
        if (textSize > 0)
            return true;
        QByteArray opening; // an empty database is its leading filler alone
        StreamScrambler(key).finish(opening);
        return output.write(opening);
    };
    return streamForCommand(parsed, key, output, entry, finish, err);
}

int cohortCommand(const QStringList &args, QIODevice &out, QIODevice &err, const CliPainting &painting)
{
    KeyOptions keyOptions;
    QString settingsPath;
    QString chartPath;
    Language language = Language::English;
    bool json = false;
    QStringList files;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("--json")) {
            json = true;
            continue;
        }
        const bool known = KeyOptions::isOption(arg) || arg == QLatin1String("--settings")
            || arg == QLatin1String("--lang") || arg == QLatin1String("--chart");
        if (!known) {
            if (arg.startsWith(u'-') && arg.size() > 1)
                return usageError(err, QStringLiteral("unknown option '%1' for cohort").arg(arg));
            files << arg;
            continue;
        }
        if (i + 1 >= args.size())
            return usageError(err, QStringLiteral("%1 needs a value").arg(arg));
        const QString value = args.at(++i);
        if (keyOptions.take(arg, value))
            continue;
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
    }
    if (keyOptions.tooMany())
        return usageError(err, QLatin1String(TooManyKeySources));
    if (files.size() != 1)
        return usageError(err, QStringLiteral("cohort takes one database file"));
    const QString &input = files.first();
    if (!chartPath.isEmpty()) {
        if (const QString refusal =
                outputOverInput(chartPath, "the chart", databaseCommandInputs(input, settingsPath, keyOptions));
            !refusal.isEmpty())
            return usageError(err, refusal);
    }
    LocalSettings settings;
    if (const int code = readSettingsOption(settingsPath, settings, err))
        return code;
    const DatabaseForm form = databaseFormOfPath(input);
    QByteArray key;
    if (form == DatabaseForm::Scrambled) {
        key = scramblerKeyFor(keyOptions, err);
        if (key.isEmpty())
            return ExitUsage;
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
                  .arg(UiTexts::text(Language::English, "txt_cohort_not_a_database").arg(name)));
        return 1;
    }
    if (cohort.reports == 0 && json)
        write(err,
              QStringLiteral("orbika-cli: note: %1: %2\n")
                  .arg(name, UiTexts::text(Language::English, "txt_cohort_empty")));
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

int runCommand(const QStringList &args, QIODevice &in, QIODevice &out, QIODevice &err, const CliPainting &painting,
               const CliTransfers &transfers)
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
    if (command == QLatin1String("cohort"))
        return cohortCommand(rest, out, err, painting);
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
    if (isTransferCommand(command)) {
        if (!transfers.runCommand) {
            write(err, QStringLiteral("orbika-cli: %1 cannot run: this program talks to no server\n").arg(command));
            return 1;
        }
        return transfers.runCommand(command, rest, in, out, err);
    }
    if (command == QLatin1String("help") || command == QLatin1String("--help") || command == QLatin1String("-h")) {
        out.write(usageText);
        return 0;
    }
    return usageError(err, QStringLiteral("unknown command '%1'").arg(command));
}

} // namespace

int runCli(const QStringList &args, QIODevice &in, QIODevice &out, QIODevice &err, const CliPainting &painting,
           const CliTransfers &transfers)
{
    CheckedOutput checked(out);
    PrintableMessages messages(err);
    int code = 1;
    try {
        code = runCommand(args, in, checked, messages, painting, transfers);
    } catch (const std::bad_alloc &) {
        // The commands name the file that did not fit where they can; this is what is left.
        err.write("orbika-cli: there is not enough memory to finish the command\n");
        return 1;
    }
    if (const QString problem = checked.finish(); !problem.isEmpty()) {
        write(err, QStringLiteral("orbika-cli: cannot write standard output: %1\n").arg(problem));
        return code != 0 ? code : 1;
    }
    return code;
}

bool isTransferCommand(const QString &command)
{
    return command == QLatin1String("upload") || command == QLatin1String("download")
        || command == QLatin1String("consolidate") || command == QLatin1String("check-connection");
}

bool transferCommandReadsPassword(const QString &command)
{
    return isTransferCommand(command) && command != QLatin1String("check-connection");
}

} // namespace orbika
