#include "DatabaseTextReference.h"
#include "app/cli/Cli.h"
#include "app/cli/CliTransfers.h"
#include "app/InstallationConfig.h"
#include "base/UiTexts.h"
#include "calc/Estimate.h"
#include "reports/CsvExport.h"
#include "reports/DatabaseFile.h"
#include "reports/ReportText.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <sodium.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

using namespace orbika;

namespace {

struct CliRun
{
    int code;
    QString out;
    QString err;
};

CliRun cli(const QStringList &args, const QByteArray &input = {}, const CliPainting &painting = {})
{
    QBuffer in;
    in.setData(input);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QBuffer err;
    err.open(QIODevice::WriteOnly);
    const int code = runCli(args, in, out, err, painting,
                            CliTransfers{[](const QString &name, QString &) { return transferCommand(name); }});
    return {code, QString::fromUtf8(out.data()), QString::fromUtf8(err.data())};
}

} // namespace

TEST(CliEstimate, WorkedCaseEndToEnd)
{
    const QString report = "<c01_>2<c02_>3<c04_>2<c05_>3<c07_>2<c08_>2<c10_>3<end!>";
    const CliRun run = cli({"estimate", report});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    const QString expected = "Base: 2\n"
                             "Dimensioni: 2 -> 25\n"
                             "Centrale: 25 -> 50\n"
                             "Contatto pleurico: 50 -> 50\n"
                             "CEA: 50 -> 50\n"
                             "N1: 50 -> 50\n"
                             "Regole personalizzate: 50 -> 50\n"
                             "TC: 50 -> 74.3240814440137\n"
                             "PET-TC: 74.3240814440137 -> 92.5195527800566\n"
                             "TBNA: 92.5195527800566 -> 92.5195527800566\n"
                             "EBUS: 92.5195527800566 -> 52.9249602452283\n"
                             "--------------------------------------\n"
                             "Finale: 52.9249602452283\n"
                             "Result: 52%\n"
                             "Colour: red\n"
                             "Title: Surgery threshold not reached with negative citology\n"
                             "Comment: Confirmation suggested by means of stadiative surgery\n"
                             "Stage: - (T not recorded)\n";
    EXPECT_EQ(run.out, expected);
}

TEST(CliEstimate, ReadsStandardInputVerboseAndItalian)
{
    const CliRun run = cli({"estimate", "--verbose", "--lang", "it", "-"}, "<c07_>3<c08_>3<c14_>3<end!>\n");
    ASSERT_EQ(run.code, 0);
    const QStringList lines = run.out.split('\n');
    EXPECT_EQ(lines.at(7), "ln: 0.5556");
    EXPECT_EQ(lines.at(8), "TC: 4 -> 2.26262033914871");
    EXPECT_EQ(lines.at(9), "ln: 0.2688");
    EXPECT_TRUE(run.out.contains("Result: 1%\nColour: lime\nTitle: Mediastinoscopia/VATS\n"
                                 "Comment: Dopo verifica chirurgica, paziente candidabile a chirurgia.\n"));
}

TEST(CliEstimate, EmptyReportGivesTheDefaultsAndEmptyComment)
{
    const CliRun run = cli({"estimate", "--lenient"}, "");
    ASSERT_EQ(run.code, 0);
    EXPECT_TRUE(run.out.endsWith("Finale: 4\nResult: 4%\nColour: lime\nTitle: Surgery threshold satisfied\n"
                                 "Comment: Estimated risk of mediastinal nodal metastases <8%, acceptable indication "
                                 "for surgery\nStage: - (T not recorded)\n"));
    const CliRun eight = cli({"estimate", "<c07_>2<end!>"});
    EXPECT_TRUE(eight.out.contains("Colour: yellow\nTitle: Surgery threshold not reached\nComment: \n"));
}

// The last line: the stage group of the report's T, N and M, or why there is none, in the chosen language.
TEST(CliEstimate, EndsWithTheStageGroup)
{
    const struct
    {
        const char *report;
        const char *english;
        const char *italian;
    } cases[] = {
        {"<c11_>2a<c12_>0<c13_>0<end!>", "IB (IASLC 9th ed.)", "IB (IASLC 9a ed.)"},
        {"<c11_>1c<c12_>2a<c13_>0<end!>", "IIB (IASLC 9th ed.)", "IIB (IASLC 9a ed.)"}, // a single N2 station
        {"<c11_>4<c12_>2b<c13_>?<end!>", "IIIB, if M0 (IASLC 9th ed.)", "IIIB, se M0 (IASLC 9a ed.)"},
        {"<c11_>x<c12_>0<c13_>x<end!>", "Occult carcinoma, if M0 (IASLC 9th ed.)",
         "Carcinoma occulto, se M0 (IASLC 9a ed.)"},
        {"<c11_>?<c12_>?<c13_>1c<end!>", "IVB (IASLC 9th ed.)", "IVB (IASLC 9a ed.)"},
        {"<c11_>is<c12_>1<c13_>0<end!>", "- (Tis has a stage group only with N0)", "- (Tis ha uno stadio solo con N0)"},
        {"<c11_>1b<c12_>x<c13_>0<end!>", "- (NX has no stage group: regional nodes not assessed)",
         "- (NX non ha uno stadio: linfonodi regionali non valutati)"},
        // What the lists do not offer is read as recorded, not as "not recorded".
        {"<c11_>2a<c12_>0<c13_>1<end!>", "IV (IASLC 9th ed.)", "IV (IASLC 9a ed.)"},
        {"<c11_>2a<c12_>0<c13_>1c1<end!>", "IVB (IASLC 9th ed.)", "IVB (IASLC 9a ed.)"},
        {"<c11_>t3<c12_>n2a<c13_>m0<end!>", "IIIA (IASLC 9th ed.)", "IIIA (IASLC 9a ed.)"},
        {"<c11_>1mi<c12_>0<c13_>0<end!>", "IA1 (IASLC 9th ed.)", "IA1 (IASLC 9a ed.)"},
        {"<c11_>2a<c12_>0<c13_>7<end!>", "- (M '7' is not a category of the table)",
         "- (M '7' non è una categoria della tabella)"},
    };
    for (const auto &c : cases) {
        const CliRun english = cli({"estimate", c.report});
        const CliRun italian = cli({"estimate", "--lang", "it", c.report});
        ASSERT_EQ(english.code, 0) << c.report;
        EXPECT_TRUE(english.out.endsWith("\nStage: " + QString::fromUtf8(c.english) + "\n"))
            << english.out.toStdString();
        EXPECT_TRUE(italian.out.endsWith("\nStage: " + QString::fromUtf8(c.italian) + "\n"))
            << italian.out.toStdString();
    }
    // The reason quotes what the report recorded, without the escapes a terminal would act on.
    const CliRun escaped = cli({"estimate", "--lenient", "<c11_>2a<c12_>0<c13_>1\x1b]0;x\x07<end!>"});
    EXPECT_TRUE(escaped.out.endsWith("\nStage: - (M '1]0;x' is not a category of the table)\n"))
        << escaped.out.toStdString();
}

TEST(CliEstimate, SettingsFileReplacesTheAccuracies)
{
    const CliRun run =
        cli({"estimate", "--verbose", "--settings", ORBIKA_TEST_DATA "/CustomSettings.nfo", "<c07_>2<end!>"});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("lp: 3\n")); // 60 / (100 - 80)
}

TEST(CliEstimate, SealedPasswordNeedsNoKey)
{
    // A settings file from another user: the accuracies are all the command needs, and it must leave no key behind
    // in the configuration of whoever runs it.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray previousHome = qgetenv("HOME");
    const QByteArray previousConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
    const CliRun run =
        cli({"estimate", "--verbose", "--settings", ORBIKA_TEST_DATA "/LostKeySettings.nfo", "<c07_>2<end!>"});
    qputenv("HOME", previousHome);
    if (previousConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", previousConfig);

    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("lp: 3\n")); // 60 / (100 - 80)
    QDirIterator left(home.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    EXPECT_FALSE(left.hasNext()) << left.next().toStdString();
}

TEST(CliEstimate, BadUsageAndBadSettingsExitTwo)
{
    const struct
    {
        QStringList args;
        const char *message;
    } cases[] = {
        {{"estimate", "--colour"}, "unknown option '--colour'"},
        {{"estimate", "--lang", "fr"}, "--lang takes en or it"},
        {{"estimate", "--settings"}, "--settings needs a value"},
        {{"estimate", "<end!>", "--chart"}, "--chart needs a value"},
        {{"estimate", "--chart", "", "<end!>"}, "--chart needs a file name"},
        {{"estimate", "a", "b"}, "only one report"},
        {{"frobnicate"}, "unknown command"},
        {{}, "no command"},
        {{"estimate", "--settings", ORBIKA_TEST_DATA "/TruncatedSettings.nfo"}, "TruncatedSettings.nfo: has 17 lines"},
        {{"estimate", "--settings", ORBIKA_TEST_DATA "/NonNumberSettings.nfo"},
         "NonNumberSettings.nfo, line 7: 'abc' is not a whole number"},
        {{"estimate", "--settings", ORBIKA_TEST_DATA "/Absent.nfo"}, "Absent.nfo: no such file"},
    };
    for (const auto &c : cases) {
        const CliRun run = cli(c.args, "<end!>");
        EXPECT_EQ(run.code, 2) << c.message;
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
}

// A report a script mistyped, or a text that is not one whole report, is refused, naming the tag and the value or
// the place, rather than estimated with a default in its place; --lenient reads it as the window does. A tag that
// is not there takes its default either way.
TEST(CliEstimate, RefusesCodesItWouldReadAsDefaultsUnlessLenient)
{
    const struct
    {
        QString report;
        QString message; // after "orbika-cli: "; empty for a report that is read as it is
        QString lenientAs; // the report whose estimate --lenient gives
    } cases[] = {
        {"hello", "the text holds none of a report's tags", ""},
        {"", "the text holds none of a report's tags", ""},
        {"<c01_>9<c02_>3<end!>", "<c01_> holds '9', not one of the location codes (1-2)", "<c02_>3<end!>"},
        {"<c02_>3<c07_>x<end!>", "<c07_> holds 'x', not one of the CT codes (1-3)", "<c02_>3<end!>"},
        {"<c02_>02<end!>", "<c02_> holds '02', not one of the size codes (1-5)", "<end!>"},
        {"<c02_>0<end!>", "<c02_> holds '0', not one of the size codes (1-5)", "<end!>"},
        {"<C05_> 9 <END!>", "<c05_> holds '9', not one of the CEA codes (1-3)", "<end!>"},
        {"<c10_>-2<end!>", "<c10_> holds '-2', not one of the EBUS/EUS-NA codes (1-3)", "<end!>"},
        {"<c01_>\x1b[2J<end!>", "character 7 of the text is a control character (code 27)", "<end!>"},
        {"<c03_>2><end!>", "<c03_> holds '2>', not one of the pleural contact codes (1-2)", "<end!>"},
        {"<c02_>3<c08_><end!>", "<c08_> holds none of the PET-CT codes (1-3)", "<c02_>3<end!>"},
        {"<c14_><end!>", "<c14_> holds none of the mediastinoscopy codes (1-3)", "<end!>"},
        {"<c02_>3<c07_>2", "<c07_> holds '2', but no tag follows it within 500 characters", "<c02_>3<end!>"},
        {"<c04_>" + QString(60, u'7') + "<end!>",
         "<c04_> holds '" + QString(40, u'7') + "...', not one of the histology codes (1-3)", "<end!>"},
        // Not one report: a name that is no tag, a tag twice, a second report, a tag cut short, a control character.
        {"<c1_>2", "'<c1_>' at character 1 is none of a report's tags (<id_>, <c01_> to <c14_>", "<end!>"},
        {"<c7_>2<end!>", "'<c7_>' at character 1 is none of a report's tags", "<end!>"},
        {"<c02_>3<c01>2<end!>", "'<c01>' at character 8 is none of a report's tags", "<c02_>3<end!>"},
        {"< c01_>2<end!>", "'< c01_>' at character 1 is none of a report's tags", "<end!>"},
        {"<c01_>2<c01_>1<end!>", "<c01_> is given again at character 8; a report gives each tag once", "<c01_>2<end!>"},
        {"<c01_>2<C01_>2<end!>", "<c01_> is given again at character 8", "<c01_>2<end!>"}, // the same value too
        {"<c02_>5<end!><c02_>x<end!>", "a second report starts at character 14, after <end!>", "<c02_>5<end!>"},
        {"<id_>a<c01_>1<end!>\n<id_>b<c01_>2<end!>", "a second report starts at character 21", "<c01_>1<end!>"},
        {"<c07_>2<end!>2", "the text goes on at character 14 after <end!>", "<c07_>2<end!>"},
        {"<c07_>2<c08_", "'<c08_' at character 8 is a tag without its '>'", "<c07_>2<end!>"},
        {"<c07_>2<end!\n", "'<end!' at character 8 is a tag without its '>'", "<c07_>2<end!>"},
        {"<c07_>2<", "'<' at character 8 is a tag without its '>'", "<c07_>2<end!>"},
        {"<c07_>2<c08_<end!>", "'<c08_' at character 8 is a tag without its '>'", "<c07_>2<end!>"},
        {QString::fromUtf8("<c07_>2\0<end!>", 14), "character 8 of the text is a control character (code 0)",
         "<c07_>2<end!>"},
        {"<c07_>3\x7f<end!>", "character 8 of the text is a control character (code 127)", "<end!>"},
        // Read as they are: tags left out, blanks and capitals, a report of TNM only, a "<" of an ID that starts no
        // tag, line breaks at the ends.
        {"<c07_>2<end!>", "", ""},
        {"<ID_>Caso 1<C02_> 4 <c07_>\t3\r\n<END!>", "", ""},
        {"<c11_>2a<c12_>0<c13_>0<end!>", "", ""},
        {"<id_>a < b<c07_>2<end!>", "", ""},
        {"<id_>I <3 it, <><c07_>2<end!>", "", ""},
        {"\r\n<c07_>2<end!>\r\n", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.report.toStdString());
        const CliRun strict = cli({"estimate", c.report});
        const CliRun piped = cli({"estimate"}, c.report.toUtf8());
        const CliRun lenient = cli({"estimate", "--lenient", c.report});
        ASSERT_EQ(lenient.code, 0) << lenient.err.toStdString();
        EXPECT_EQ(lenient.err, "");
        if (c.message.isEmpty()) {
            EXPECT_EQ(strict.code, 0) << strict.err.toStdString();
            EXPECT_EQ(strict.out, lenient.out);
            continue;
        }
        for (const CliRun &run : {strict, piped}) {
            EXPECT_EQ(run.code, 2);
            EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
            EXPECT_TRUE(run.err.startsWith("orbika-cli: " + c.message)) << run.err.toStdString();
            EXPECT_TRUE(run.err.contains("--lenient")) << run.err.toStdString();
        }
        const CliRun defaults = cli({"estimate", c.lenientAs.isEmpty() ? QStringLiteral("<end!>") : c.lenientAs});
        ASSERT_EQ(defaults.code, 0) << defaults.err.toStdString();
        EXPECT_EQ(lenient.out, defaults.out);
    }
    const QString help = cli({"help"}).out;
    EXPECT_TRUE(help.contains("--lenient")) << help.toStdString();
}

// orbika-cli draws the chart itself (the core links no painting); here a recorder stands in for it.
TEST(CliEstimate, ChartGetsTheEstimateOfTheLogOrTheRunFails)
{
    struct Call
    {
        QString path;
        EstimateTrace trace;
        Language language;
    };
    std::vector<Call> calls;
    QString failure;
    CliPainting painting;
    painting.writeEstimateChart = [&](const QString &path, const EstimateTrace &trace, Language language) {
        calls.push_back({path, trace, language});
        return failure;
    };
    const QString report = "<c01_>2<c02_>3<c04_>2<c05_>3<c07_>2<c08_>2<c10_>3<end!>";

    const CliRun plain = cli({"estimate", "--lang", "it", report}, {}, painting);
    EXPECT_TRUE(calls.empty());
    const CliRun charted = cli({"estimate", "--chart", "out/chart.png", "--lang", "it", report}, {}, painting);
    ASSERT_EQ(charted.code, 0) << charted.err.toStdString();
    EXPECT_EQ(charted.out, plain.out);
    EXPECT_EQ(charted.err, "");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].path, "out/chart.png");
    EXPECT_EQ(calls[0].language, Language::Italian);
    EXPECT_TRUE(charted.out.startsWith(estimateLog(calls[0].trace, false).join(u'\n') + u'\n'));
    EXPECT_DOUBLE_EQ(calls[0].trace.result, 52.9249602452283);

    failure = QStringLiteral("chart.png cannot be written: Permission denied");
    const CliRun refused = cli({"estimate", "--chart", "chart.png", report}, {}, painting);
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "orbika-cli: chart.png cannot be written: Permission denied\n");
    EXPECT_EQ(calls.back().language, Language::English);

    const CliRun unable = cli({"estimate", "--chart", "chart.png", report});
    EXPECT_EQ(unable.code, 1);
    EXPECT_EQ(unable.out, "");
    EXPECT_TRUE(unable.err.contains("chart.png cannot be written")) << unable.err.toStdString();
}

TEST(CliHashPassword, PrintsAHashThatVerifiesTheLineWithoutItsBreak)
{
    ASSERT_GE(sodium_init(), 0);
    const struct
    {
        QByteArray input;
        QByteArray password;
    } cases[] = {
        {"correct horse\n", "correct horse"}, {"correct horse\r\n", "correct horse"},
        {"correct horse", "correct horse"},   {"  blanks kept \t\n", "  blanks kept \t"},
        {"caf\xC3\xA9\n", "caf\xC3\xA9"},
    };
    for (const auto &c : cases) {
        const CliRun run = cli({"hash-password"}, c.input);
        ASSERT_EQ(run.code, 0) << run.err.toStdString();
        EXPECT_TRUE(run.err.isEmpty());
        ASSERT_TRUE(run.out.endsWith('\n'));
        const QByteArray hash = run.out.chopped(1).toLatin1();
        EXPECT_TRUE(hash.startsWith("$argon2id$v=19$m=12288,t=3,p=1$")) << hash.toStdString();
        EXPECT_FALSE(hash.contains('\n'));
        EXPECT_EQ(crypto_pwhash_str_verify(hash.constData(), c.password.constData(), c.password.size()), 0)
            << c.input.toStdString();
        const QByteArray withBreak = c.password + '\n';
        EXPECT_NE(crypto_pwhash_str_verify(hash.constData(), withBreak.constData(), withBreak.size()), 0);
    }
}

TEST(CliHashPassword, RefusesEmptyAndMultiLinePasswordsAndArguments)
{
    const struct
    {
        QStringList args;
        QByteArray input;
        const char *message;
    } cases[] = {
        {{"hash-password"}, "", "orbika-cli: the password is empty"},
        {{"hash-password"}, "\n", "orbika-cli: the password is empty"},
        {{"hash-password"}, "\r\n", "orbika-cli: the password is empty"},
        {{"hash-password"}, "first\nsecond\n", "orbika-cli: the password must be a single line"},
        {{"hash-password"}, "first\n\n", "orbika-cli: the password must be a single line"},
        {{"hash-password", "secret"}, "", "hash-password takes no arguments"},
    };
    for (const auto &c : cases) {
        const CliRun run = cli(c.args, c.input);
        EXPECT_EQ(run.code, 2) << c.message;
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_FALSE(run.err.contains("first") || run.err.contains("secret")) << run.err.toStdString();
    }
    EXPECT_TRUE(cli({"help"}).out.contains("hash-password"));
}

namespace {

const QString ScramblerKey = QStringLiteral("k3x9q1m7v0b5t2wz");

struct CliBytesRun
{
    int code;
    QByteArray out;
    QString err;
};

CliBytesRun cliBytes(const QStringList &args, const QByteArray &input)
{
    QBuffer in;
    in.setData(input);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QBuffer err;
    err.open(QIODevice::WriteOnly);
    const int code = runCli(args, in, out, err);
    return {code, out.data(), QString::fromUtf8(err.data())};
}

QString writeConfig(const QTemporaryDir &dir, const QByteArray &text)
{
    const QString path = dir.filePath(QStringLiteral("orbika.ini"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return {};
    return path;
}

} // namespace

TEST(CliScramble, RoundTripsEveryByteThroughTheStreams)
{
    QByteArray text;
    for (int c = 0; c < 256; ++c)
        text += char(c);
    text += "<id_>caso 17<end!>\r\n";

    const struct
    {
        QStringList options;
        bool exactLength;
    } cases[] = {{{}, true},
                 {{"--min", "0", "--max", "0"}, true},
                 {{"--min", "4", "--max", "1"}, false},
                 {{"--min", "-3", "--max", "250"}, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        const CliBytesRun scrambled = cliBytes(QStringList{"scramble", "--key", ScramblerKey} + c.options, text);
        ASSERT_EQ(scrambled.code, 0) << scrambled.err.toStdString();
        EXPECT_TRUE(scrambled.err.isEmpty());
        if (c.exactLength)
            EXPECT_EQ(scrambled.out.size(), 2 * text.size() + 1); // no line break added
        else
            EXPECT_GT(scrambled.out.size(), 2 * text.size() + 1);
        EXPECT_TRUE(std::all_of(scrambled.out.begin(), scrambled.out.end(),
                                [](char ch) { return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z'); }));

        // A line break after the code, as an editor leaves it, is not a key character.
        const CliBytesRun back = cliBytes({"unscramble", "--key", ScramblerKey}, scrambled.out + "\r\n");
        EXPECT_EQ(back.code, 0) << back.err.toStdString();
        EXPECT_EQ(back.out, text);
        EXPECT_TRUE(back.err.isEmpty());
    }
    const CliBytesRun empty = cliBytes({"unscramble", "--key", ScramblerKey}, "");
    EXPECT_EQ(empty.code, 0);
    EXPECT_TRUE(empty.out.isEmpty());
}

TEST(CliScramble, TakesTheKeyOfTheInstallationConfig)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString config = writeConfig(dir, "[scrambler]\nkey = " + ScramblerKey.toLatin1() + "\n");
    ASSERT_FALSE(config.isEmpty());

    const CliBytesRun scrambled = cliBytes({"scramble", "--config", config}, "<c01_>2<end!>");
    ASSERT_EQ(scrambled.code, 0) << scrambled.err.toStdString();
    const CliBytesRun back = cliBytes({"unscramble", "--key", ScramblerKey}, scrambled.out);
    EXPECT_EQ(back.out, "<c01_>2<end!>");
    EXPECT_EQ(cliBytes({"unscramble", "--config", config}, scrambled.out).out, "<c01_>2<end!>");

    // A configuration that cannot give a key stops the command before it writes anything.
    QTemporaryDir broken;
    ASSERT_TRUE(broken.isValid());
    const QString badKey = writeConfig(broken, "[scrambler]\nkey = k3x9q1m7v0b5t2w\n");
    const struct
    {
        QString path;
        const char *message;
    } cases[] = {{badKey, "at least 16"}, {dir.filePath("absent.ini"), "absent.ini"}};
    for (const auto &c : cases) {
        const CliBytesRun run = cliBytes({"unscramble", "--config", c.path}, scrambled.out);
        EXPECT_EQ(run.code, 2) << c.message;
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("k3x9q1m7v0b5t2w")) << run.err.toStdString();
    }
}

TEST(CliScramble, WithoutAnyKeyExitsTwo)
{
    if (!findInstallationConfig().isEmpty())
        GTEST_SKIP() << "this machine has an installation configuration";
    for (const char *command : {"scramble", "unscramble"}) {
        const CliBytesRun run = cliBytes({command}, "abc");
        EXPECT_EQ(run.code, 2);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.contains("no scrambler key")) << run.err.toStdString();
    }
}

TEST(CliScramble, BadKeysAndBadUsageExitTwoWithoutOutput)
{
    const struct
    {
        QStringList args;
        const char *message;
    } cases[] = {
        {{"scramble", "--key", "k3x9q1m7v0b5t2w"}, "has 15 characters, at least 16"},
        {{"unscramble", "--key", "k3x9q1m7v0b5t2wk"}, "repeats character"},
        {{"unscramble", "--key", "k3x9q1m7v0b5t2wZ"}, "other than 0-9 and a-z"},
        {{"scramble", "--key"}, "--key needs a value"},
        {{"scramble", "--key", ScramblerKey, "--min", "two"}, "--min takes a whole number, not 'two'"},
        {{"scramble", "--key", ScramblerKey, "--max"}, "--max needs a value"},
        {{"unscramble", "--key", ScramblerKey, "--min", "1"}, "unknown option '--min' for unscramble"},
        {{"scramble", "--key", ScramblerKey, "input.txt"}, "takes no file"},
        {{"scramble", "--key", ScramblerKey, "--config", "orbika.ini"}, "only one of --key, --key-file and --config"},
        {{"unscramble", "--key-file", "k.txt", "--config", "orbika.ini"}, "only one of --key, --key-file and --config"},
        {{"scramble", "--key", ScramblerKey, "--key-file", "k.txt"}, "only one of --key, --key-file and --config"},
        {{"unscramble", "--key-file"}, "--key-file needs a value"},
    };
    for (const auto &c : cases) {
        const CliBytesRun run = cliBytes(c.args, "<end!>");
        EXPECT_EQ(run.code, 2) << c.message;
        EXPECT_TRUE(run.out.isEmpty()) << c.message;
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("k3x9q1m7v0b5t2w")) << run.err.toStdString();
    }
    EXPECT_TRUE(cli({"help"}).out.contains("unscramble [--key KEY | --key-file FILE | --config FILE]"));
}

TEST(CliUnscramble, OddNumberOfSymbolsExitsOne)
{
    const CliBytesRun scrambled = cliBytes({"scramble", "--key", ScramblerKey}, "<c01_>2<end!>");
    ASSERT_EQ(scrambled.code, 0);
    const CliBytesRun run = cliBytes({"unscramble", "--key", ScramblerKey}, scrambled.out.chopped(1));
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.contains("odd number of key characters")) << run.err.toStdString();
}

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(CliDatabaseFiles, ConvertRoundTripAndExport)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString open = dir.filePath("reports.orb");
    {
        QFile file(open);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Unix and Windows line ends mixed, an empty report inside, 8-bit characters, no final break.
        file.write("<id_>a;b<c01_>2<end!>\n\r\n<id_>perch\xe9<c07_>2<c05_>3<end!>\r\n<id_>caso 3<c07_>2<end!>");
    }
    const QList<QByteArray> entries{"<id_>a;b<c01_>2<end!>", "", "<id_>perch\xe9<c07_>2<c05_>3<end!>",
                                    "<id_>caso 3<c07_>2<end!>"};
    const QString scrambled = dir.filePath("reports.eod");
    const QString back = dir.filePath("back.orb");

    CliRun run = cli({"convert", "--key", ScramblerKey, open, scrambled});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    const QByteArray eod = fileBytes(scrambled);
    EXPECT_EQ(eod.size(), 2 * databaseText(entries).size() + 1);
    EXPECT_TRUE(std::all_of(eod.begin(), eod.end(), [](char c) { return std::isdigit(c) || std::islower(c); }));

    run = cli({"convert", "--key", ScramblerKey, scrambled, back});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(fileBytes(back), databaseText(entries)); // written plainly, CR LF after every report

    const QString csv = dir.filePath("reports.csv");
    run = cli({"export-csv", "--key", ScramblerKey, scrambled, csv});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(fileBytes(csv), exportCsv(entries, {}, shortDateToday()));
    EXPECT_TRUE(fileBytes(csv).endsWith(";caso 3;;;;;;;2;;;;;;;;;;;10\r\n"));

    // The open form needs no key; the settings' accuracies reach every row.
    run = cli({"export-csv", "--settings", ORBIKA_TEST_DATA "/CustomSettings.nfo", open, csv});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(fileBytes(csv).endsWith(";caso 3;;;;;;;2;;;;;;;;;;;11\r\n")); // CT 60/80: 4 % becomes 11.1 %
}

TEST(CliDatabaseFiles, FailuresNameTheFileAndLeaveTheOutputAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString output = dir.filePath("out.orb");
    {
        QFile file(output);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("earlier\r\n");
    }
    const QString odd = ORBIKA_TEST_DATA "/OddSymbolCount.eod";
    const QString utf8 = ORBIKA_TEST_DATA "/Utf8MarkGreekId.orb";
    const QString underFile = output + "/x.csv";
    // Files that are no report database, and a report line longer than any report (its bytes not on the disk).
    const QString foreign = dir.filePath("foreign.eod");
    const QString empty = dir.filePath("empty.eod");
    const QString picture = dir.filePath("picture.orb");
    const QString longLine = dir.filePath("long.orb");
    {
        QFile file(foreign);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(scrambledDatabaseText(QList<QByteArray>{"<id_>a<c01_>2<end!>"}, "zw2t5b0v7m1q9x3k"));
        QFile emptyFile(empty);
        ASSERT_TRUE(emptyFile.open(QIODevice::WriteOnly));
        QFile pictureFile(picture);
        ASSERT_TRUE(pictureFile.open(QIODevice::WriteOnly));
        pictureFile.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
        QFile longFile(longLine);
        ASSERT_TRUE(longFile.open(QIODevice::WriteOnly));
        longFile.write("<id_>a<c01_>2");
        ASSERT_TRUE(longFile.resize(MaxDatabaseEntrySize + 1));
    }
    const QString notOurs = "it is not a report database for this installation's key";
    const struct
    {
        QStringList args;
        int code;
        QString message;
    } cases[] = {
        {{"convert", "--key", ScramblerKey, foreign, output}, 1, foreign + " cannot be loaded: " + notOurs},
        {{"export-csv", "--key", ScramblerKey, foreign, output}, 1, notOurs},
        {{"convert", "--key", ScramblerKey, empty, output}, 1, empty + " cannot be loaded: " + notOurs},
        {{"export-csv", picture, output}, 1, picture + " cannot be loaded: it is not a report database (none"},
        {{"convert", longLine, dir.filePath("copy.orb")}, 1, "line 1 of it holds more than 64 MiB"},
        {{"export-csv", longLine, output}, 1, longLine + " cannot be loaded: line 1 of it holds more than 64 MiB"},
        {{"convert", "--key", ScramblerKey, odd, output}, 1, odd},
        {{"export-csv", "--key", ScramblerKey, odd, output}, 1, "does not decode"},
        {{"convert", dir.filePath("missing.orb"), output}, 1, dir.filePath("missing.orb")},
        {{"export-csv", dir.filePath("reports.txt"), output}, 1, "*.eod"},
        {{"export-csv", utf8, underFile}, 1, underFile},
        {{"convert", "--config", dir.filePath("absent.ini"), odd, output}, 2, "absent.ini"},
        {{"convert", "--key", "k3x9q1m7v0b5t2w", odd, output}, 2, "at least 16"},
        {{"convert", "--key", ScramblerKey, utf8, dir.filePath("out.txt")}, 2, "must hold .eod"},
        {{"convert", utf8}, 2, "an input and an output"},
        {{"convert", "--settings", "s.nfo", utf8, output}, 2, "unknown option '--settings'"},
        {{"export-csv", "--key", ScramblerKey, "--config", "c.ini", utf8, output}, 2, "only one of --key"},
        {{"convert", "--key-file", "k.txt", "--config", "c.ini", utf8, output}, 2, "only one of --key"},
        {{"export-csv", "--settings", dir.filePath("none.nfo"), utf8, output}, 2, "none.nfo"},
    };
    for (const auto &c : cases) {
        const CliRun run = cli(c.args);
        EXPECT_EQ(run.code, c.code) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(ScramblerKey)) << run.err.toStdString();
        EXPECT_EQ(fileBytes(output), "earlier\r\n") << c.args.join(' ').toStdString();
    }
    EXPECT_TRUE(cli({"help"}).out.contains("export-csv [--tidy] [--key KEY | --key-file FILE | --config FILE] "
                                           "[--settings FILE]\n             INPUT OUTPUT"));
}

TEST(CliDatabaseFiles, ReplacedCharactersAreNotedButConverted)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString output = dir.filePath("greek.orb");
    const CliRun run = cli({"convert", ORBIKA_TEST_DATA "/Utf8MarkGreekId.orb", output});
    EXPECT_EQ(run.code, 0);
    EXPECT_TRUE(run.err.contains("1 character(s)")) << run.err.toStdString();
    EXPECT_EQ(fileBytes(output), "<id_>caso ?<c01_>2<end!>\r\n<id_>perch\xe9<c01_>1<end!>\r\n");
}

TEST(CliUnscramble, LargeInputsGoThroughInBlocksWithoutLosingStep)
{
    // Several megabytes, so the input is read in more than one block, with filler so blocks end on either parity,
    // and keys of even and odd length.
    QByteArray text(1500000, Qt::Uninitialized);
    std::uint32_t state = 12345;
    for (char &c : text) {
        state = state * 1664525u + 1013904223u;
        c = char(state >> 24);
    }
    for (const QString &key : {ScramblerKey, QStringLiteral("z0y1x2w3v4u5t6s7r")}) {
        SCOPED_TRACE(key.toStdString());
        const CliBytesRun scrambled = cliBytes({"scramble", "--key", key, "--min", "0", "--max", "2"}, text);
        ASSERT_EQ(scrambled.code, 0);
        ASSERT_GT(scrambled.out.size(), 3 * 1024 * 1024);
        const CliBytesRun back = cliBytes({"unscramble", "--key", key}, scrambled.out);
        EXPECT_EQ(back.code, 0) << back.err.toStdString();
        EXPECT_TRUE(back.out == text);

        QByteArray damaged = scrambled.out;
        qsizetype lastSymbol = damaged.size() - 1;
        while (!key.contains(QLatin1Char(damaged.at(lastSymbol))))
            --lastSymbol;
        damaged.remove(lastSymbol, 1);
        const CliBytesRun odd = cliBytes({"unscramble", "--key", key}, damaged);
        EXPECT_EQ(odd.code, 1);
        EXPECT_TRUE(odd.err.contains("odd number of key characters")) << odd.err.toStdString();
    }
}

// Missing installation files: every command that needs one names what is missing and where it looked, exits with
// code 2 and writes nothing.
TEST(CliInstallation, MissingFilesExitTwoAndNameWhatIsMissing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath("absent/orbika.ini");
    const QString noAccounts = dir.filePath("orbika.ini");
    QFile ini(noAccounts);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[server]\nftpHost = 127.0.0.1\nftpUser = orbika\ndbRoot = /DB/\n[scrambler]\nkey = k3x9q1m7v0b5t2wz\n");
    ini.close();
    const QString input = dir.filePath("in.orb");
    QFile reports(input);
    ASSERT_TRUE(reports.open(QIODevice::WriteOnly));
    reports.write("<id_>a<end!>\r\n");
    reports.close();
    const QString scrambled = dir.filePath("in.eod");
    ASSERT_TRUE(QFile::copy(input, scrambled));
    const QString output = dir.filePath("out.eod");

    struct Case
    {
        QStringList args;
        QStringList named; // in the message
    };
    std::vector<Case> cases = {
        {{"download", "--config", missing, "--account", "User7", output}, {missing, "no such file"}},
        {{"upload", "--config", missing, "--account", "User7", input}, {missing, "no such file"}},
        {{"consolidate", "--config", missing, "--account", "Admin", output}, {missing, "no such file"}},
        {{"check-connection", "--config", missing}, {missing, "no such file"}},
        {{"export-csv", "--config", missing, scrambled, dir.filePath("out.csv")}, {missing, "no such file"}},
        {{"download", "--config", noAccounts, "--account", "User7", output},
         {dir.filePath("accounts"), "no such file"}},
    };
    if (findInstallationConfig().isEmpty()) {
        // Nothing given and nothing installed: the folders that were looked in.
        for (const QStringList &args : {QStringList{"download", "--account", "User7", output},
                                        {"check-connection"},
                                        QStringList{"convert", input, output}})
            cases.push_back({args, {"orbika.ini", "/etc/orbika"}});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun run = cli(c.args, "user7-pw\n");
        EXPECT_EQ(run.code, 2);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.startsWith("orbika-cli: ")) << run.err.toStdString();
        for (const QString &named : c.named)
            EXPECT_TRUE(run.err.contains(named)) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(output));
        EXPECT_FALSE(QFile::exists(dir.filePath("out.csv")));
    }
}

namespace {

// Standard output on a disk that fills up: takes `room` bytes, then every write fails as a full disk's does.
class FullOutput : public QIODevice
{
public:
    explicit FullOutput(qint64 room)
        : m_room(room)
    {
        open(QIODevice::WriteOnly);
    }
    QByteArray written;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        const qint64 taken = std::min(size, m_room - written.size());
        if (taken <= 0) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        written.append(data, taken);
        return taken;
    }

private:
    qint64 m_room;
};

// Standard input that never ends, as /dev/zero.
class EndlessInput : public QIODevice
{
public:
    EndlessInput() { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 size) override
    {
        std::fill_n(data, size, '\0');
        return size;
    }
    qint64 writeData(const char *, qint64) override { return -1; }
};

} // namespace

// Every command that prints its result: a standard output that cannot take it (a full disk, /dev/full) is a failure
// with one line, never a success, whether nothing or part of the result got out.
// A file name in a message is the user's own text and may hold what a terminal acts on (a title change, a colour,
// a bell): every message shows it without its control characters, as it shows the values of a report.
TEST(CliOutput, MessagesShowFileNamesWithoutTheirControlCharacters)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString evil = folder.filePath(QStringLiteral("evil\x1b]0;x\x07\r\t.nfo"));
    const QString shown = folder.filePath(QStringLiteral("evil]0;x.nfo"));
    const QStringList commands[] = {
        {"estimate", "--settings", evil, "<end!>"},
        {"estimate", "--chart", evil, "--settings", evil, "<end!>"},
        {"convert", "--key", ScramblerKey, evil, folder.filePath("out.orb")},
        {"cohort", "--key", ScramblerKey, evil},
        {"scramble", "--key-file", evil},
        {"check-connection", "--config", evil},
        {"upload", "--config", evil, "--account", "User1", folder.filePath("in.orb")},
    };
    for (const QStringList &args : commands) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const CliRun run = cli(args, "x\n");
        EXPECT_NE(run.code, 0);
        EXPECT_TRUE(run.err.contains(shown)) << run.err.toStdString();
        EXPECT_FALSE(std::any_of(run.err.cbegin(), run.err.cend(), [](QChar c) {
            return c != u'\n' && (c.unicode() < 32 || c.unicode() == 127);
        })) << run.err.toStdString();
    }
}

TEST(CliOutput, AFailedWriteExitsOneWithOneLine)
{
    const CliBytesRun scrambled = cliBytes({"scramble", "--key", ScramblerKey}, QByteArray(3 * 1024 * 1024, 'x'));
    ASSERT_EQ(scrambled.code, 0);
    const struct
    {
        QStringList args;
        QByteArray input;
    } cases[] = {
        {{"help"}, {}},
        {{"estimate", "<c07_>2<end!>"}, {}},
        {{"estimate"}, "<c07_>2<end!>"},
        {{"hash-password"}, "correct horse\n"},
        {{"scramble", "--key", ScramblerKey}, "<id_>caso 1<c01_>2<c02_>3<end!>\r\n"},
        {{"unscramble", "--key", ScramblerKey}, scrambled.out},
    };
    for (const auto &c : cases) {
        for (const qint64 room : {0, 40}) {
            SCOPED_TRACE(c.args.join(' ').toStdString() + " room " + std::to_string(room));
            QBuffer in;
            in.setData(c.input);
            in.open(QIODevice::ReadOnly);
            FullOutput out(room);
            QBuffer err;
            err.open(QIODevice::WriteOnly);
            EXPECT_EQ(runCli(c.args, in, out, err), 1);
            EXPECT_EQ(err.data(), "orbika-cli: cannot write standard output: No space left on device\n");
            EXPECT_EQ(out.written.size(), room);
        }
    }

    // A buffered standard output fails only when it is flushed at the end.
    QFile full(QStringLiteral("/dev/full"));
    if (!full.open(QIODevice::WriteOnly))
        GTEST_SKIP() << "no /dev/full";
    QBuffer in;
    in.open(QIODevice::ReadOnly);
    QBuffer err;
    err.open(QIODevice::WriteOnly);
    EXPECT_EQ(runCli({"help"}, in, full, err), 1);
    EXPECT_TRUE(err.data().startsWith("orbika-cli: cannot write standard output: ")) << err.data().toStdString();
    EXPECT_EQ(err.data().count('\n'), 1);
}

// Standard input that never ends (/dev/zero) is refused once it holds more than the command can use, with one line
// naming it, before it has taken all the memory there is.
TEST(CliInput, EndlessInputIsRefusedWithOneLine)
{
    const struct
    {
        QStringList args;
        const char *message;
    } cases[] = {
        {{"estimate"}, "orbika-cli: standard input holds more than 16 MB, too much for a report\n"},
        {{"estimate", "-"}, "orbika-cli: standard input holds more than 16 MB, too much for a report\n"},
        {{"hash-password"}, "orbika-cli: standard input holds more than 64 KB, too much for a password\n"},
    };
    for (const auto &c : cases) {
        EndlessInput in;
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QBuffer err;
        err.open(QIODevice::WriteOnly);
        EXPECT_EQ(runCli(c.args, in, out, err), 1) << c.message;
        EXPECT_EQ(err.data(), c.message);
        EXPECT_TRUE(out.data().isEmpty());
    }
}

// --key-file keeps the key off the command line, where every user of the machine sees it in the process list.
TEST(CliKeyFile, TakesTheKeyFromTheFirstLine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto keyFile = [&dir](const QString &name, const QByteArray &content) {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return QString();
        return path;
    };
    const QString good = keyFile("key.txt", "  " + ScramblerKey.toLatin1() + " \r\nnot the key\n");
    ASSERT_FALSE(good.isEmpty());

    const CliBytesRun scrambled = cliBytes({"scramble", "--key-file", good}, "<id_>caso 1<end!>\r\n");
    ASSERT_EQ(scrambled.code, 0) << scrambled.err.toStdString();
    EXPECT_EQ(cliBytes({"unscramble", "--key", ScramblerKey}, scrambled.out).out, "<id_>caso 1<end!>\r\n");
    EXPECT_EQ(cliBytes({"unscramble", "--key-file", good}, scrambled.out).out, "<id_>caso 1<end!>\r\n");

    const QString eod = dir.filePath("db.eod");
    {
        QFile file(eod);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(scrambled.out);
    }
    const QString orb = dir.filePath("db.orb");
    const CliRun converted = cli({"convert", "--key-file", good, eod, orb});
    EXPECT_EQ(converted.code, 0) << converted.err.toStdString();
    EXPECT_EQ(fileBytes(orb), "<id_>caso 1<end!>\r\n");
    const CliRun exported = cli({"export-csv", "--key-file", good, eod, dir.filePath("db.csv")});
    EXPECT_EQ(exported.code, 0) << exported.err.toStdString();

    const struct
    {
        QString path;
        QString message;
    } cases[] = {
        {dir.filePath("absent.txt"), "the key file " + dir.filePath("absent.txt") + " cannot be read: "},
        {keyFile("empty.txt", ""), "holds no key on its first line"},
        {keyFile("blank.txt", " \r\n" + ScramblerKey.toLatin1() + "\n"), "holds no key on its first line"},
        {keyFile("short.txt", ScramblerKey.left(15).toLatin1()), "has 15 characters, at least 16 are needed"},
        {keyFile("upper.txt", ScramblerKey.toUpper().toLatin1()), "other than 0-9 and a-z"},
        {dir.path(), "cannot be read"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        for (const QStringList &args : {QStringList{"unscramble", "--key-file", c.path},
                                        QStringList{"convert", "--key-file", c.path, eod, dir.filePath("x.orb")}}) {
            const CliBytesRun run = cliBytes(args, scrambled.out);
            EXPECT_EQ(run.code, 2);
            EXPECT_TRUE(run.out.isEmpty());
            EXPECT_TRUE(run.err.startsWith("orbika-cli: ")) << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
            EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
            EXPECT_FALSE(run.err.contains(ScramblerKey.left(15), Qt::CaseInsensitive)) << run.err.toStdString();
        }
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("x.orb")));
    const QString help = cli({"help"}).out;
    EXPECT_TRUE(help.contains("--key-file and --config keep it out of sight")) << help.toStdString();
}

// Values of --settings brought into their range are named on standard error; a NUL inside a number is an error.
TEST(CliEstimate, SettingsValuesOutOfRangeAreNoted)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto settingsFile = [&dir](const QByteArray &accuracies, const QByteArray &port) {
        const QString path = dir.filePath("settaggi.nfo");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        file.write("------------------------------\r\n Settaggi locali per Orbika   \r\n"
                   "------------------------------\r\n");
        file.write(accuracies);
        file.write("0\r\n\r\n" + port + "\r\n\r\n\r\n");
        return path;
    };
    const QByteArray defaults = "55\r\n81\r\n78\r\n99\r\n91\r\n99\r\n75\r\n93\r\n94\r\n78\r\n";
    const struct
    {
        QByteArray accuracies;
        QByteArray port;
        int code;
        QStringList errLines; // after "orbika-cli: ", each naming the file first
    } cases[] = {
        {defaults, "21", 0, {}},
        {"0\r\n81\r\n78\r\n99\r\n91\r\n1000\r\n75\r\n93\r\n94\r\n78\r\n",
         "70000",
         0,
         {"note: %1, line 4: 0 is outside 1-99 and was read as 1",
          "note: %1, line 9: 1000 is outside 1-99 and was read as 99",
          "note: %1, line 16: 70000 is outside 1-9999 and was read as 9999"}},
        {"-5\r\n81\r\n78\r\n99\r\n91\r\n99\r\n75\r\n93\r\n94\r\n78\r\n",
         "21",
         0,
         {"note: %1, line 4: -5 is outside 1-99 and was read as 1"}},
        {QByteArray("55\r\n8\0"
                    "5\r\n78\r\n99\r\n91\r\n99\r\n75\r\n93\r\n94\r\n78\r\n",
                    41),
         "21",
         2,
         {"%1, line 5: '8\\05' is not a whole number"}},
        {defaults, QByteArray("21\0", 3), 2, {"%1, line 16: '21\\0' is not a whole number"}},
    };
    for (const auto &c : cases) {
        const QString path = settingsFile(c.accuracies, c.port);
        ASSERT_FALSE(path.isEmpty());
        const CliRun run = cli({"estimate", "--settings", path, "<c07_>2<end!>"});
        EXPECT_EQ(run.code, c.code) << run.err.toStdString();
        QString expected;
        for (const QString &line : c.errLines)
            expected += "orbika-cli: " + line.arg(path) + "\n";
        EXPECT_EQ(run.err, expected);
        EXPECT_EQ(run.out.isEmpty(), c.code != 0);
    }
}

// An output is never written over a file the command reads, whichever name or link reaches it: a chart or an export
// would replace the settings, the installation's configuration, its accounts or the key file.
TEST(CliOutputs, AnOutputThatIsAnInputIsRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString config = writeConfig(dir, "[scrambler]\nkey = " + ScramblerKey.toLatin1() + "\n");
    ASSERT_FALSE(config.isEmpty());
    const QString settings = dir.filePath("settaggi.nfo");
    const QString accounts = dir.filePath("accounts");
    const QString keyFile = dir.filePath("key.txt");
    const QString database = dir.filePath("reports.orb");
    ASSERT_TRUE(QFile::copy(ORBIKA_TEST_DATA "/CustomSettings.nfo", settings));
    for (const auto &[path, text] :
         {std::pair{accounts, QByteArray("User7:user::0:x\n")}, std::pair{keyFile, ScramblerKey.toLatin1() + "\n"},
          std::pair{database, QByteArray("<c07_>2<c12_>0<end!>\r\n")}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    const QString hardLink = dir.filePath("settings-too.png");
    ASSERT_EQ(::link(QFile::encodeName(settings).constData(), QFile::encodeName(hardLink).constData()), 0);
    const QString symLink = dir.filePath("config.png");
    ASSERT_TRUE(QFile::link(config, symLink));

    const QString chart = "the chart would replace ";
    const struct
    {
        QStringList args;
        QString message; // after "orbika-cli: " and the output's name
    } cases[] = {
        {{"estimate", "--settings", settings, "--chart", settings, "<c07_>2<end!>"},
         "is the settings file: " + chart + "the settings"},
        {{"estimate", "--settings", settings, "--chart", hardLink, "<c07_>2<end!>"},
         "is the settings file: " + chart + "the settings"},
        {{"cohort", "--settings", settings, "--chart", dir.filePath("./settaggi.nfo"), database},
         "is the settings file: " + chart + "the settings"},
        {{"cohort", "--config", config, "--chart", symLink, database},
         "is the installation configuration: " + chart + "the configuration"},
        {{"cohort", "--config", config, "--chart", accounts, database},
         "is the accounts file: " + chart + "the accounts"},
        {{"cohort", "--key-file", keyFile, "--chart", keyFile, database}, "is the key file: " + chart + "the key"},
        {{"export-csv", "--settings", settings, database, hardLink},
         "is the settings file: its output would replace the settings"},
        {{"export-csv", "--config", config, database, config},
         "is the installation configuration: its output would replace the configuration"},
        {{"convert", "--key-file", keyFile, database, keyFile}, "is the key file: its output would replace the key"},
    };
    const QByteArray settingsBytes = fileBytes(settings);
    const QByteArray configBytes = fileBytes(config);
    const QByteArray keyBytes = fileBytes(keyFile);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun run = cli(c.args);
        EXPECT_EQ(run.code, 2);
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_TRUE(run.err.startsWith("orbika-cli: ")) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(" " + c.message + "\n")) << run.err.toStdString();
    }
    EXPECT_EQ(fileBytes(settings), settingsBytes);
    EXPECT_EQ(fileBytes(config), configBytes);
    EXPECT_EQ(fileBytes(keyFile), keyBytes);

    // The report read from a file on standard input: `estimate --chart case.txt < case.txt`.
    const QString report = dir.filePath("case.txt");
    {
        QFile file(report);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<c07_>2<end!>");
    }
    bool drawn = false;
    CliPainting painting;
    painting.writeEstimateChart = [&](const QString &, const EstimateTrace &, Language) {
        drawn = true;
        return QString();
    };
    QFile in(report);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QBuffer err;
    err.open(QIODevice::WriteOnly);
    EXPECT_EQ(runCli({"estimate", "--chart", report}, in, out, err, painting), 2);
    EXPECT_TRUE(err.data().contains(" is standard input: the chart would replace the report\n")) << err.data().data();
    EXPECT_FALSE(drawn);
    // A report given as the argument leaves standard input unread, whatever file it is.
    EXPECT_EQ(runCli({"estimate", "--chart", report, "<c07_>2<end!>"}, in, out, err, painting), 0);
    EXPECT_TRUE(drawn);
}
