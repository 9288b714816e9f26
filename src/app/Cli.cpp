#include "Cli.h"

#include "app/Accounts.h"
#include "app/DemoInstallation.h"
#include "app/LocalSettings.h"
#include "app/UiTexts.h"
#include "calc/Estimate.h"
#include "calc/ResultDisplay.h"
#include "reports/ReportText.h"

#include <QIODevice>
#include <QStringDecoder>

namespace orbika {

namespace {

constexpr int ExitUsage = 2;

const char usageText[] =
    "Usage: orbika-cli COMMAND [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  estimate [--verbose] [--lang en|it] [--settings FILE] [REPORT]\n"
    "      Estimate the probability of mediastinal involvement for a report text\n"
    "      (<c01_>2<c02_>3...), given as REPORT or on standard input (absent or \"-\").\n"
    "      Prints the calculation log, then Result, Colour, Title and Comment.\n"
    "  hash-password\n"
    "      Read one password from standard input (asked for without echo on a terminal)\n"
    "      and print its Argon2id hash, the last field of a line of the accounts file.\n"
    "  make-demo-config FOLDER\n"
    "      Write a demo installation into FOLDER: orbika.ini with a random scrambler key and\n"
    "      server values on 127.0.0.1, the accounts file for Admin, Zolvek and User1 to User40,\n"
    "      and demo-passwords.txt (readable by you only) with their random passwords.\n"
    "      Replaces nothing that exists.\n"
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

int estimateCommand(const QStringList &args, QIODevice &in, QIODevice &out, QIODevice &err)
{
    bool verbose = false;
    Language language = Language::English;
    QString settingsPath;
    QString report;
    bool haveReport = false;

    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("--verbose")) {
            verbose = true;
        } else if (arg == QLatin1String("--lang") || arg == QLatin1String("--settings")) {
            if (i + 1 >= args.size())
                return usageError(err, QStringLiteral("%1 needs a value").arg(arg));
            const QString value = args.at(++i);
            if (arg == QLatin1String("--settings")) {
                settingsPath = value;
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

    QString text = estimateLog(trace, verbose).join(u'\n') + u'\n';
    text += QStringLiteral("Result: %1%\n").arg(display.percent);
    text += QStringLiteral("Colour: %1\n").arg(QLatin1String(bandColourName(display.colour)));
    text += QStringLiteral("Title: %1\n").arg(UiTexts::text(language, display.titleKey));
    text += QStringLiteral("Comment: %1\n").arg(UiTexts::text(language, display.commentKey));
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

} // namespace

int runCli(const QStringList &args, QIODevice &in, QIODevice &out, QIODevice &err)
{
    if (args.isEmpty())
        return usageError(err, QStringLiteral("no command given"));
    const QString &command = args.first();
    const QStringList rest = args.mid(1);
    if (command == QLatin1String("estimate"))
        return estimateCommand(rest, in, out, err);
    if (command == QLatin1String("hash-password"))
        return hashPasswordCommand(rest, in, out, err);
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
    if (command == QLatin1String("help") || command == QLatin1String("--help") || command == QLatin1String("-h")) {
        out.write(usageText);
        return 0;
    }
    return usageError(err, QStringLiteral("unknown command '%1'").arg(command));
}

} // namespace orbika
