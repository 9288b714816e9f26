#include "app/cli/CliCommand.h"
#include "app/cli/CliOptions.h"
#include "app/cli/CliTransfers.h"
#include "app/cli/TransferCommandInfo.h"

#include <gtest/gtest.h>

#include <vector>

using namespace orbika;

namespace {

CliSyntax databaseLike()
{
    CliSyntax syntax;
    syntax.options = cliOptions::keySources();
    syntax.options << CliOption::flag(QStringLiteral("--json")) << cliOptions::lang();
    return syntax;
}

CliSyntax streamLike()
{
    CliSyntax syntax = databaseLike();
    syntax.dashIsOperand = false;
    syntax.unknownOptionNamesCommand = false;
    syntax.maxOperands = 0;
    syntax.tooManyOperands = QStringLiteral("it takes no file");
    return syntax;
}

CliSyntax raw()
{
    CliSyntax syntax = databaseLike();
    syntax.takesOptions = false;
    return syntax;
}

struct ParseCase
{
    const char *name;
    CliSyntax syntax;
    QStringList args;
    CliParseError::Kind kind;
    QString message; // the refusal, or the operands joined by '|' when it is accepted
};

TEST(CliArguments, ParsesOrRefusesTheFirstWrongArgument)
{
    using Kind = CliParseError::Kind;
    const std::vector<ParseCase> cases{
        {"options and operands in any order",
         databaseLike(),
         {"a", "--json", "--key", "-x", "-", "b"},
         Kind::None,
         "a|-|b"},
        {"a value that looks like an option is a value", databaseLike(), {"--config", "--json"}, Kind::None, ""},
        {"unknown option naming the command",
         databaseLike(),
         {"a", "--jsn", "--lang"},
         Kind::UnknownOption,
         "unknown option '--jsn' for cmd"},
        {"dash alone is standard input", databaseLike(), {"-"}, Kind::None, "-"},
        {"dash alone is an option", streamLike(), {"-"}, Kind::UnknownOption, "unknown option '-'"},
        {"operand over the limit at once", streamLike(), {"a", "--bogus"}, Kind::ExtraOperand, "it takes no file"},
        {"last option without its value",
         databaseLike(),
         {"--json", "--key"},
         Kind::MissingValue,
         "--key needs a value"},
        {"value refused as it is read",
         databaseLike(),
         {"--lang", "fr", "--bogus"},
         Kind::BadValue,
         "--lang takes en or it, not 'fr'"},
        {"no options at all", raw(), {"--json", "--bogus", "-"}, Kind::None, "--json|--bogus|-"},
    };
    for (const ParseCase &c : cases) {
        SCOPED_TRACE(c.name);
        CliArguments parsed;
        const CliParseError error = parseCliArguments(QStringLiteral("cmd"), c.syntax, c.args, parsed);
        EXPECT_EQ(error.kind, c.kind);
        EXPECT_EQ(error.ok() ? parsed.operands().join(u'|') : error.message, c.message);
    }
}

TEST(CliArguments, KeepsTheLastValueOfAnOptionGivenTwice)
{
    CliArguments parsed;
    const QStringList args{"--lang", "it", "--key", "", "--lang", "en", "--json"};
    ASSERT_TRUE(parseCliArguments(QStringLiteral("cmd"), databaseLike(), args, parsed).ok());
    EXPECT_EQ(parsed.value(QStringLiteral("--lang")), QStringLiteral("en"));
    EXPECT_TRUE(parsed.isSet(QStringLiteral("--key")));
    EXPECT_TRUE(parsed.value(QStringLiteral("--key")).isEmpty());
    EXPECT_TRUE(parsed.isSet(QStringLiteral("--json")));
    EXPECT_FALSE(parsed.isSet(QStringLiteral("--key-file")));
}

TEST(CliCommandUsage, MakesTheSynopsisFromTheSyntaxAndWrapsItUnderTheName)
{
    CliCommandInfo info;
    info.name = QStringLiteral("long-command");
    info.syntax = databaseLike();
    CliOption account = CliOption::withValue(QStringLiteral("--account"), QStringLiteral("NAME"));
    account.required = true;
    info.syntax.options << account << cliOptions::chart() << cliOptions::settings();
    info.syntax.operands = QStringLiteral("INPUT OUTPUT");
    info.help = {QStringLiteral("First line."), QStringLiteral("Second line.")};
    EXPECT_EQ(cliCommandUsage(info),
              QStringLiteral("  long-command [--key KEY | --key-file FILE | --config FILE] [--json] [--lang en|it]\n"
                             "               --account NAME [--chart FILE.png] [--settings FILE] INPUT OUTPUT\n"
                             "      First line.\n"
                             "      Second line.\n"));

    CliCommandInfo bare;
    bare.name = QStringLiteral("help");
    EXPECT_EQ(cliCommandUsage(bare), QStringLiteral("  help\n"));
}

// orbika-cli parses, describes and counts on the passwords of the server commands from what it knows without the
// transfers module; the module's commands must be the same ones.
TEST(CliTransfersModule, RegistersEveryServerCommandAsTheToolDescribesIt)
{
    const QList<CliCommandInfo> infos = transferCommandInfos();
    ASSERT_FALSE(infos.isEmpty());
    for (const CliCommandInfo &info : infos) {
        SCOPED_TRACE(info.name.toStdString());
        const CliCommand *command = transferCommand(info.name);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->name(), info.name);
        EXPECT_EQ(cliCommandUsage(command->info()), cliCommandUsage(info));
        EXPECT_EQ(command->info().readsPassword, info.readsPassword);
    }
    EXPECT_EQ(transferCommand(QStringLiteral("estimate")), nullptr);
}

} // namespace
