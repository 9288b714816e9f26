#include "app/cli/Cli.h"
#include "reports/CsvExport.h"
#include "reports/DatabaseFile.h"
#include "reports/ReportEntries.h"
#include "reports/ReportText.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

#include <sys/stat.h>

using namespace orbika;

namespace {

const QString Key = QStringLiteral("k3x9q1m7v0b5t2wz");

struct CliRun
{
    int code;
    QString out;
    QString err;
};

CliRun cli(const QStringList &args)
{
    QBuffer in, out, err;
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    const int code = runCli(args, in, out, err);
    return {code, QString::fromUtf8(out.data()), QString::fromUtf8(err.data())};
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Reports as the window composes them, with every value the import has to carry back: codes 0 to the last, every
// TNM item and a category the lists lack, IDs and accounts with the delimiters, quotes, formula signs and Latin-1
// letters.
ReportEntries composedReports(int count)
{
    std::mt19937 random(23);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const QString idCharacters = QStringLiteral("abz 09,;\"'=+-@\xe9\xa7\xf1");
    QList<QByteArray> reports;
    for (int i = 0; i < count; ++i) {
        StagingInputs inputs;
        for (int g = 0; g < GroupCount; ++g) {
            const auto group = static_cast<Group>(g);
            if (!inputs.selectByCode(group, pick(optionCount(group) + 1)))
                inputs.selectByCode(group, 1);
        }
        if (i % 7 == 0)
            inputs.cea = 0; // no option of the group selected
        inputs.tnmT = tnmTItems().at(pick(int(tnmTItems().size())));
        inputs.tnmN = tnmNItems().at(pick(int(tnmNItems().size())));
        inputs.tnmM = tnmMItems().at(pick(int(tnmMItems().size())));
        if (i % 5 == 0) { // a category the list lacks, kept as the report recorded it
            inputs.tnmM.clear();
            inputs.recordedM = QStringLiteral("1");
        }
        QString id = QStringLiteral("c%1").arg(i);
        for (int c = pick(6); c > 0; --c)
            id.insert(pick(int(id.size()) + 1), idCharacters.at(pick(int(idCharacters.size()))));
        if (id.startsWith(u'\'') || id.startsWith(u' '))
            id.prepend(u'x');
        inputs.id = id;
        const QDate date = QDate(2015, 1, 1).addDays(pick(3000));
        reports << composeReportText(inputs, i % 3 ? QStringLiteral("user7") : QStringLiteral("c,\"x\""),
                                     shortDate(date, QLocale()))
                       .toLatin1();
    }
    return ReportEntries::fromList(reports);
}

} // namespace

TEST(ImportCsvCli, TidyAndSpreadsheetExportsComeBackAsTheyWent)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto path = [&](const char *name) { return dir.filePath(QString::fromLatin1(name)); };
    const ReportEntries reports = composedReports(3000);
    ASSERT_TRUE(writeFile(path("cases.orb"), reports.text()));

    // tidy export, import, tidy export: the same file, through a scrambled database on the way.
    ASSERT_EQ(cli({"export-csv", "--tidy", path("cases.orb"), path("first.csv")}).code, 0);
    CliRun run = cli({"import-csv", "--key", Key, path("first.csv"), path("back.eod")});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "3000 reports imported into " + QDir::toNativeSeparators(path("back.eod")) + "\n");
    ASSERT_EQ(cli({"export-csv", "--tidy", "--key", Key, path("back.eod"), path("second.csv")}).code, 0);
    EXPECT_TRUE(readFile(path("first.csv")) == readFile(path("second.csv")));

    // The spreadsheet export carries every value of a report but its estimate: the same reports come back.
    ASSERT_EQ(cli({"export-csv", path("cases.orb"), path("sheet.csv")}).code, 0);
    run = cli({"import-csv", path("sheet.csv"), path("sheet.orb")});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    const DatabaseLoadResult loaded = loadDatabaseFile(path("sheet.orb"), {});
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.entries, reports);
    EXPECT_TRUE(run.err.contains("rows repeat an ID") == false) << run.err.toStdString();
}

// A coordinator reads the tidy file into R or pandas, and writes it back: R writes NA for a missing code, pandas a
// column of codes with a missing value as floats (2.0). The file each writes comes back as the reports it read.
TEST(ImportCsvCli, TidyFilesWrittenBackByRAndPandasComeBack)
{
    const QString rscript = QStandardPaths::findExecutable(QStringLiteral("Rscript"));
    ASSERT_FALSE(rscript.isEmpty()) << "Rscript is missing: scripts/install-deps.sh --test installs R";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto path = [&](const char *name) { return dir.filePath(QString::fromLatin1(name)); };
    ASSERT_TRUE(writeFile(path("cases.orb"), composedReports(300).text()));
    ASSERT_EQ(cli({"export-csv", "--tidy", path("cases.orb"), path("first.csv")}).code, 0);
    ASSERT_TRUE(readFile(path("first.csv")).contains(",,")); // missing values, which the writers mark their way

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    const struct
    {
        const char *name;
        QString program;
        QStringList args;
        QByteArray mark; // what the written file holds for a missing code
    } writers[] = {
        {"r.csv",
         rscript,
         {"--vanilla", "-e", "a <- commandArgs(TRUE); d <- read.csv(a[1]); write.csv(d, a[2], row.names = FALSE)"},
         ",NA,"},
        {"pandas.csv",
         QStringLiteral("/usr/bin/python3"),
         {"-c", "import sys, pandas\npandas.read_csv(sys.argv[1]).to_csv(sys.argv[2], index=False)\n"},
         ".0,"},
    };
    for (const auto &w : writers) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(w.program, QStringList(w.args) << path("first.csv") << path(w.name));
        ASSERT_TRUE(process.waitForFinished(60000)) << w.name;
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
        EXPECT_TRUE(readFile(path(w.name)).contains(w.mark)) << w.name;

        const CliRun run = cli({"import-csv", path(w.name), path("back.orb")});
        ASSERT_EQ(run.code, 0) << w.name << ": " << run.err.toStdString();
        ASSERT_EQ(cli({"export-csv", "--tidy", path("back.orb"), path("second.csv")}).code, 0);
        EXPECT_TRUE(readFile(path("first.csv")) == readFile(path("second.csv"))) << w.name;
    }
}

TEST(ImportCsvCli, BadRowsWriteNothingUnlessSkippedAndThenGoToTheRejects)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString input = dir.filePath(QStringLiteral("cases.csv"));
    const QString output = dir.filePath(QStringLiteral("cases.orb"));
    ASSERT_TRUE(writeFile(input, "id;size;notes\ncaso 1;2;\ncaso 2;8cm;\"a;\nb\"\n=caso 3;3;\n"));
    ASSERT_TRUE(writeFile(output, "earlier\r\n"));

    CliRun run = cli({"import-csv", input, output});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(readFile(output), "earlier\r\n");
    const QString name = QDir::toNativeSeparators(input);
    EXPECT_EQ(run.err,
              "orbika-cli: " + name
                  + ": line 3, column size, value '8cm': not a code of this column; "
                    "accepted: 1 = ≤1cm, 2 = 1.1-2cm, 3 = 2.1-3cm, 4 = 3.1-7cm, 5 = >7cm (the code or its label, in "
                    "any case)\n"
                    "orbika-cli: note: Columns not in the data dictionary, left out: notes.\n"
                    "orbika-cli: note: Columns missing, left empty as in a report without them: location, "
                    "pleural_contact, histology, cea, hilar_nodes, ct, pet, tbna, ebus, mediastinoscopy, path_t, "
                    "path_n, path_m, user, version, date.\n"
                    "orbika-cli: 1 of the 3 rows of "
                  + name
                  + " has errors: nothing written (--skip-invalid "
                    "writes the 2 valid rows and puts the others in a rejects file)\n");

    run = cli({"import-csv", "--skip-invalid", input, output});
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    const QString rejects = dir.filePath(QStringLiteral("cases.rejects.csv"));
    EXPECT_TRUE(run.out.endsWith("1 row with errors written to " + QDir::toNativeSeparators(rejects)
                                 + ", with the reason of each\n"))
        << run.out.toStdString();
    const DatabaseLoadResult loaded = loadDatabaseFile(output, {});
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.entries.size(), 2);
    EXPECT_EQ(readTag(QString::fromLatin1(loaded.entries.at(1)), QStringLiteral("id_")), "=caso 3");
    EXPECT_EQ(readFile(rejects).toStdString(),
              "id,size,notes,reason\r\n"
              "caso 2,8cm,\"a;\nb\",\"line 3, column size, value '8cm': not a code of this column; accepted: 1 = "
              "≤1cm, 2 = 1.1-2cm, 3 = 2.1-3cm, 4 = 3.1-7cm, 5 = >7cm (the code or its label, in any case)\"\r\n");

    // The rejects file, mended, goes in as it is: its reason column is one the import leaves out.
    QByteArray mended = readFile(rejects);
    mended.replace(",8cm,", ",4,");
    ASSERT_TRUE(writeFile(rejects, mended));
    run = cli({"import-csv", rejects, dir.filePath(QStringLiteral("mended.orb"))});
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("left out: notes, reason.")) << run.err.toStdString();
}

// A file of nothing but bad rows must not flood the error stream: the first hundred bad cells, then a count.
TEST(ImportCsvCli, NamesTheFirstHundredBadCellsAndCountsTheRest)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString input = dir.filePath(QStringLiteral("cases.csv"));
    QByteArray file = "id,size\n";
    for (int i = 0; i < 150; ++i)
        file += "c" + QByteArray::number(i) + ",9\n";
    ASSERT_TRUE(writeFile(input, file));
    const CliRun run = cli({"import-csv", input, dir.filePath(QStringLiteral("out.orb"))});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err.count(QStringLiteral("value '9'")), 100);
    EXPECT_TRUE(run.err.contains("line 101, column size")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QDir::toNativeSeparators(input) + ": ... and 50 more.\n")) << run.err.toStdString();
    EXPECT_TRUE(run.err.endsWith("150 of the 150 rows of " + QDir::toNativeSeparators(input)
                                 + " have errors: nothing written (--skip-invalid writes the 0 valid rows and puts the "
                                   "others in a rejects file)\n"))
        << run.err.right(300).toStdString();
}

TEST(ImportCsvCli, RefusesWrongUseAndFilesThatAreNoSpreadsheets)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString input = dir.filePath(QStringLiteral("cases.csv"));
    const QString picture = dir.filePath(QStringLiteral("picture.csv"));
    ASSERT_TRUE(writeFile(input, "id\na\n"));
    ASSERT_TRUE(writeFile(picture, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)));
    const QString pipe = dir.filePath(QStringLiteral("pipe.csv")); // one no writer opens: reading it would wait
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString output = dir.filePath(QStringLiteral("out.orb"));
    const struct
    {
        QStringList args;
        int code;
        QString err; // the start of the error stream
    } cases[] = {
        {{"import-csv", input}, 2, "orbika-cli: import-csv takes a spreadsheet and an output database"},
        {{"import-csv", input, dir.filePath("out.txt")}, 2, "orbika-cli: the output's name must hold .eod"},
        {{"import-csv", input, input + ".orb"}, 0, ""},
        {{"import-csv", "--skip-invalid", "--rejects", output, input, output},
         2,
         "orbika-cli: the rejects file must not be the output"},
        {{"import-csv", "--rejects", dir.filePath("r.csv"), input, output},
         2,
         "orbika-cli: --rejects names the file of the rows --skip-invalid leaves out"},
        {{"import-csv", dir.filePath("absent.csv"), output},
         1,
         "orbika-cli: " + dir.filePath("absent.csv") + " cannot be read: No such file or directory"},
        {{"import-csv", dir.path(), output}, 1, "orbika-cli: " + dir.path() + " cannot be read: it is a folder"},
        {{"import-csv", picture, output}, 1, "orbika-cli: " + picture + " is not a text file (byte 9 is a NUL)"},
        {{"import-csv", pipe, output},
         1,
         "orbika-cli: " + pipe + " cannot be read: it is not a file (a folder, a device or a pipe)"},
    };
    for (const auto &c : cases) {
        const CliRun run = cli(c.args);
        EXPECT_EQ(run.code, c.code) << c.args.join(' ').toStdString() << run.err.toStdString();
        EXPECT_TRUE(run.err.startsWith(c.err)) << run.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(output));
}
