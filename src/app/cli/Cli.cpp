#include "Cli.h"

#include "app/cli/CliCommands.h"
#include "app/cli/CliIo.h"
#include "app/cli/TransferCommandInfo.h"

#include <QFileDevice>
#include <QIODevice>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace orbika {

namespace {

const char usageHeader[] = "Usage: orbika-cli COMMAND [OPTIONS]\n"
                           "\n"
                           "Commands:\n";

const char usageNotes[] = "Messages on standard error show file names and values without control characters.\n"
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

using Commands = std::vector<std::unique_ptr<CliCommand>>;

// A command of a module: the usage text and the parser know it from its description, and running it loads the
// module, whose own command parses the arguments and does the work.
class ModuleCommand final : public CliCommand
{
public:
    ModuleCommand(CliCommandInfo info, const std::function<const CliCommand *(const QString &, QString &)> &lookUp)
        : CliCommand(std::move(info))
        , m_lookUp(lookUp)
    {
    }

    int run(const QStringList &args, CliStreams &io) const override
    {
        QString problem = QStringLiteral("this program talks to no server");
        const CliCommand *command = m_lookUp ? m_lookUp(name(), problem) : nullptr;
        if (!command) {
            write(io.err, QStringLiteral("orbika-cli: %1 cannot run: %2\n").arg(name(), problem));
            return 1;
        }
        return command->run(args, io);
    }

private:
    int execute(const CliArguments &, CliStreams &) const override { return 1; } // run hands everything over

    const std::function<const CliCommand *(const QString &, QString &)> &m_lookUp;
};

class HelpCommand final : public CliCommand
{
public:
    explicit HelpCommand(const Commands &commands)
        : CliCommand(describe())
        , m_commands(commands)
    {
    }

private:
    static CliCommandInfo describe()
    {
        CliCommandInfo info;
        info.name = QStringLiteral("help");
        info.syntax.takesOptions = false; // whatever follows, the text is shown
        info.help = {QStringLiteral("Show this text.")};
        return info;
    }

    int execute(const CliArguments &, CliStreams &io) const override
    {
        QString usage = QLatin1String(usageHeader);
        for (const auto &command : m_commands)
            usage += cliCommandUsage(command->info());
        usage += u'\n' + QLatin1String(usageNotes);
        io.out.write(usage.toUtf8());
        return 0;
    }

    const Commands &m_commands;
};

// Every command, in the order the usage text shows them.
void addCommands(Commands &commands, const CliPainting &painting, const CliTransfers &transfers)
{
    commands.push_back(makeEstimateCommand(painting));
    commands.push_back(makeHashPasswordCommand());
    commands.push_back(makeMakeDemoConfigCommand());
    commands.push_back(makeScrambleCommand(false));
    commands.push_back(makeScrambleCommand(true));
    commands.push_back(makeExportCsvCommand());
    commands.push_back(makeConvertCommand());
    commands.push_back(makeImportCsvCommand());
    commands.push_back(makeCohortCommand(painting));
    commands.push_back(makeSummaryCommand(painting));
    for (CliCommandInfo &info : transferCommandInfos())
        commands.push_back(std::make_unique<ModuleCommand>(std::move(info), transfers.command));
    commands.push_back(std::make_unique<HelpCommand>(commands));
}

int runCommand(const QStringList &args, CliStreams &io, const CliPainting &painting, const CliTransfers &transfers)
{
    if (args.isEmpty())
        return cliUsageError(io.err, QStringLiteral("no command given"));
    QString name = args.first();
    if (name == QLatin1String("--help") || name == QLatin1String("-h"))
        name = QStringLiteral("help");
    Commands commands;
    addCommands(commands, painting, transfers);
    for (const auto &command : commands) {
        if (command->name() == name)
            return command->run(args.mid(1), io);
    }
    return cliUsageError(io.err, QStringLiteral("unknown command '%1'").arg(name));
}

} // namespace

int runCli(const QStringList &args, QIODevice &in, QIODevice &out, QIODevice &err, const CliPainting &painting,
           const CliTransfers &transfers)
{
    CheckedOutput checked(out);
    PrintableMessages messages(err);
    CliStreams io{in, checked, messages};
    int code = 1;
    try {
        code = runCommand(args, io, painting, transfers);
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

bool commandReadsPassword(const QString &command)
{
    const QList<CliCommandInfo> infos = transferCommandInfos();
    return std::any_of(infos.cbegin(), infos.cend(),
                       [&command](const CliCommandInfo &info) { return info.readsPassword && info.name == command; });
}

} // namespace orbika
