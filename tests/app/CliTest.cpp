#include "app/Cli.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace orbika;

namespace {

struct CliRun
{
    int code;
    QString out;
    QString err;
};

CliRun cli(const QStringList &args, const QByteArray &input = {})
{
    QBuffer in;
    in.setData(input);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QBuffer err;
    err.open(QIODevice::WriteOnly);
    const int code = runCli(args, in, out, err);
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
                             "Comment: Confirmation suggested by means of stadiative surgery\n";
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
    const CliRun run = cli({"estimate"}, "");
    ASSERT_EQ(run.code, 0);
    EXPECT_TRUE(run.out.endsWith("Finale: 4\nResult: 4%\nColour: lime\nTitle: Surgery threshold satisfied\n"
                                 "Comment: Estimated risk of mediastinal nodal metastases <8%, acceptable indication "
                                 "for surgery\n"));
    const CliRun eight = cli({"estimate", "<c07_>2<end!>"});
    EXPECT_TRUE(eight.out.contains("Colour: yellow\nTitle: Surgery threshold not reached\nComment: \n"));
}

TEST(CliEstimate, SettingsFileReplacesTheAccuracies)
{
    const CliRun run = cli({"estimate", "--verbose", "--settings", ORBIKA_TEST_DATA "/CustomSettings.nfo", "<c07_>2<end!>"});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("lp: 3\n")); // 60 / (100 - 80)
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
