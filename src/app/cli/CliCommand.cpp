#include "app/cli/CliCommand.h"

#include <QIODevice>

#include <algorithm>
#include <utility>

namespace orbika {

namespace {

// The usage text's width: a synopsis that would run past it goes on below the command's name.
constexpr qsizetype UsageWidth = 90;

const CliOption *findOption(const CliSyntax &syntax, const QString &name)
{
    const auto found = std::find_if(syntax.options.cbegin(), syntax.options.cend(),
                                    [&name](const CliOption &option) { return option.name == name; });
    return found == syntax.options.cend() ? nullptr : &*found;
}

QString optionSynopsis(const CliOption &option)
{
    return option.takesValue() ? option.name + u' ' + option.valueName : option.name;
}

// The operands' words, a choice in parentheses kept as one.
QStringList operandPieces(const QString &operands)
{
    QStringList pieces;
    QString piece;
    int depth = 0;
    for (const QChar c : operands) {
        if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        if (c == u' ' && depth <= 0) {
            if (!piece.isEmpty())
                pieces << std::exchange(piece, QString());
            continue;
        }
        piece += c;
    }
    if (!piece.isEmpty())
        pieces << piece;
    return pieces;
}

} // namespace

CliParseError parseCliArguments(const QString &command, const CliSyntax &syntax, const QStringList &args,
                                CliArguments &parsed)
{
    using Kind = CliParseError::Kind;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        const CliOption *option = syntax.takesOptions ? findOption(syntax, arg) : nullptr;
        if (!option) {
            const bool looksLikeOption = arg.startsWith(u'-') && (!syntax.dashIsOperand || arg.size() > 1);
            if (syntax.takesOptions && looksLikeOption) {
                return {Kind::UnknownOption,
                        syntax.unknownOptionNamesCommand
                            ? QStringLiteral("unknown option '%1' for %2").arg(arg, command)
                            : QStringLiteral("unknown option '%1'").arg(arg)};
            }
            if (syntax.maxOperands >= 0 && parsed.operands().size() >= syntax.maxOperands)
                return {Kind::ExtraOperand, syntax.tooManyOperands};
            parsed.addOperand(arg);
            continue;
        }
        if (!option->takesValue()) {
            parsed.set(arg, {});
            continue;
        }
        if (i + 1 >= args.size())
            return {Kind::MissingValue, QStringLiteral("%1 needs a value").arg(arg)};
        const QString &value = args.at(++i);
        if (option->check) {
            if (QString problem = option->check(value); !problem.isEmpty())
                return {Kind::BadValue, problem};
        }
        parsed.set(arg, value);
    }
    return {};
}

QString cliCommandUsage(const CliCommandInfo &info)
{
    QStringList pieces;
    const QList<CliOption> &options = info.syntax.options;
    for (qsizetype i = 0; i < options.size(); ++i) {
        if (options.at(i).inOperands)
            continue;
        QString piece = optionSynopsis(options.at(i));
        while (options.at(i).orNext && i + 1 < options.size())
            piece += QLatin1String(" | ") + optionSynopsis(options.at(++i));
        if (!options.at(i).required)
            piece = u'[' + piece + u']';
        pieces.append(options.at(i).repeatable ? piece + QLatin1String("...") : piece);
    }
    if (!info.syntax.operands.isEmpty())
        pieces += operandPieces(info.syntax.operands);

    QString usage;
    QString line = QLatin1String("  ") + info.name;
    const QString indent(line.size() + 1, u' ');
    for (const QString &piece : std::as_const(pieces)) {
        if (line.size() + 1 + piece.size() > UsageWidth) {
            usage += line + u'\n';
            line = indent + piece;
        } else {
            line += u' ' + piece;
        }
    }
    usage += line + u'\n';
    for (const QString &helpLine : info.help)
        usage += QLatin1String("      ") + helpLine + u'\n';
    return usage;
}

int cliUsageError(QIODevice &err, const QString &message)
{
    err.write(QStringLiteral("orbika-cli: %1\nTry 'orbika-cli help'.\n").arg(message).toUtf8());
    return CliExitUsage;
}

CliCommand::CliCommand(CliCommandInfo info)
    : m_info(std::move(info))
{
}

CliCommand::~CliCommand() = default;

int CliCommand::run(const QStringList &args, CliStreams &io) const
{
    CliArguments parsed;
    const CliParseError error = parseCliArguments(m_info.name, m_info.syntax, args, parsed);
    if (error.ok())
        return execute(parsed, io);
    if (m_info.syntax.hintAfterEveryError || error.kind == CliParseError::Kind::UnknownOption)
        return cliUsageError(io.err, error.message);
    io.err.write(QStringLiteral("orbika-cli: %1\n").arg(error.message).toUtf8());
    return CliExitUsage;
}

} // namespace orbika
