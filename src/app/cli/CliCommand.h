#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;

namespace orbika {

// The standard streams a command reads and writes.
struct CliStreams
{
    QIODevice &in;
    QIODevice &out;
    QIODevice &err;
};

// An option of a command: a flag, or one that takes the next argument as its value, whatever it looks like.
struct CliOption
{
    QString name; // "--lang"
    QString valueName; // as the usage shows the value ("en|it"); empty for a flag
    // Why a value is refused, a message for the user; empty when it is fine. Called as the value is read, so that
    // the first wrong argument is the one named.
    std::function<QString(const QString &value)> check;
    bool required = false; // shown without brackets
    bool orNext = false; // shown with the next option as one choice: [--key KEY | --key-file FILE]
    bool repeatable = false; // shown as [--account NAME]...: the command reads every value given (values())
    bool inOperands = false; // shown in the operands' text, as a choice with them: (REPORT | --code CODE)

    bool takesValue() const { return !valueName.isEmpty(); }

    static CliOption flag(const QString &name)
    {
        CliOption option;
        option.name = name;
        return option;
    }
    static CliOption withValue(const QString &name, const QString &valueName,
                               std::function<QString(const QString &value)> check = {})
    {
        CliOption option;
        option.name = name;
        option.valueName = valueName;
        option.check = std::move(check);
        return option;
    }
};

// How a command reads its arguments. The quirks are each command's own and scripts rely on them: which messages
// name the command, whether "-" is standard input, when a file too many is refused.
struct CliSyntax
{
    QList<CliOption> options;
    QString operands; // as the usage shows them: "INPUT OUTPUT", "[REPORT]"; a "( ... )" stays on one line
    bool takesOptions = true; // false: every argument is an operand, for the command to judge
    bool dashIsOperand = true; // "-" alone is an operand (standard input); else an unknown option
    bool unknownOptionNamesCommand = true; // "unknown option '--x' for convert" rather than "unknown option '--x'"
    int maxOperands = -1; // one more is refused at once with tooManyOperands; -1: the command counts them
    QString tooManyOperands;
    bool hintAfterEveryError = true; // else "Try 'orbika-cli help'." follows an unknown option only
};

// What the command line gave a command: the options met (the last value of one given twice) and the operands.
class CliArguments
{
public:
    bool isSet(const QString &option) const { return m_values.contains(option); }
    QString value(const QString &option) const { return m_values.value(option); }
    // Every value given to the option, in the order given.
    QStringList values(const QString &option) const { return m_allValues.value(option); }
    const QStringList &operands() const { return m_operands; }

    void set(const QString &option, const QString &value)
    {
        m_values.insert(option, value);
        m_allValues[option].append(value);
    }
    void addOperand(const QString &operand) { m_operands.append(operand); }

private:
    QMap<QString, QString> m_values;
    QMap<QString, QStringList> m_allValues;
    QStringList m_operands;
};

struct CliParseError
{
    enum class Kind { None, UnknownOption, MissingValue, BadValue, ExtraOperand };
    Kind kind = Kind::None;
    QString message;

    bool ok() const { return kind == Kind::None; }
};

// Reads `args` (after the command's name) by `syntax` into `parsed`, stopping at the first argument it refuses.
CliParseError parseCliArguments(const QString &command, const CliSyntax &syntax, const QStringList &args,
                                CliArguments &parsed);

// What a command is, apart from what it does: enough for the usage text and the parser, with no library of the
// command's behind it.
struct CliCommandInfo
{
    QString name;
    CliSyntax syntax;
    QStringList help; // the lines of its description in the usage text; none when the next command's covers it
    bool readsPassword = false; // reads the account's password from standard input, asked for on a terminal
};

// The command's part of the usage text: its name and synopsis, made from its syntax, then its description.
QString cliCommandUsage(const CliCommandInfo &info);

// Writes `message` as a wrong use of the command line; returns the exit code for it, 2.
int cliUsageError(QIODevice &err, const QString &message);

constexpr int CliExitUsage = 2;

// One command of orbika-cli. `run` parses the arguments by the command's syntax, says what it refuses, and hands
// the rest to `execute`.
class CliCommand
{
public:
    explicit CliCommand(CliCommandInfo info);
    virtual ~CliCommand();
    CliCommand(const CliCommand &) = delete;
    CliCommand &operator=(const CliCommand &) = delete;

    const CliCommandInfo &info() const { return m_info; }
    const QString &name() const { return m_info.name; }

    // Returns the exit code.
    virtual int run(const QStringList &args, CliStreams &io) const;

protected:
    virtual int execute(const CliArguments &args, CliStreams &io) const = 0;

private:
    CliCommandInfo m_info;
};

} // namespace orbika
