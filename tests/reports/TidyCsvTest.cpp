#include "app/cli/Cli.h"
#include "base/UiTexts.h"
#include "reports/DataDictionary.h"
#include "reports/TidyCsv.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orbika;

namespace {

const QByteArray header = "id,location,size,pleural_contact,histology,cea,hilar_nodes,ct,pet,tbna,ebus,"
                          "mediastinoscopy,path_t,path_n,path_m,user,version,date,estimate_final,"
                          "estimate_after_imaging,estimate_pre_test,stage_group\r\n";

const QByteArray workedExample = "<id_>caso 17<c01_>2<c02_>3<c03_>1<c04_>2<c05_>1<c06_>1<c07_>2<c08_>1<c09_>1<c10_>3"
                                 "<c11_>2a<c12_>0<c13_>0<c14_>1<user>user7<appv>v1.66<oggi>14/12/2018<end!>";

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

TEST(TidyCsv, RowsHoldCodesIsoDatesUtf8TextAndTheComputedColumns)
{
    const struct
    {
        QByteArray entry;
        QByteArray row;
    } cases[] = {
        {workedExample,
         "caso 17,2,3,1,2,1,1,2,1,1,3,1,2a,0,0,user7,v1.66,2018-12-14,20.8314740934893,"
         "74.3240814440137,50,IB"},
        // Codes out of range, 0 and missing are empty; the estimate takes the defaults for them.
        {"<id_>a<c01_>0<c02_>6<c03_>02<c07_>2<c14_>x<oggi>31/02/2018<end!>",
         "a,,,,,,,2,,,,,,,,,,,10.763087151,10.763087151,4,"},
        // Latin-1 text becomes UTF-8; a comma or a quote is quoted; a formula gets its mark.
        {"<id_>perch\xe9, \"x\"<c11_>\xa7<user>=sum(a1)<appv>-v<oggi>2018-12-14<end!>",
         "\"perch\xc3\xa9, \"\"x\"\"\",,,,,,,,,,,,\xc2\xa7,,,'=sum(a1),'-v,2018-12-14,4,4,4,"},
        // A line break inside an ID stays inside its quoted field; an occult carcinoma is named.
        {"<id_>a\nb<c11_>x<c12_>0<c13_>0<end!>", "\"a\nb\",,,,,,,,,,,,x,0,0,,,,4,4,4,occult carcinoma"},
        // Dates that do not read stay empty.
        {"<id_>d<oggi>14/12/18<end!>", "d,,,,,,,,,,,,,,,,,,4,4,4,"},
        {"<id_>d<oggi>12.14.2018<end!>", "d,,,,,,,,,,,,,,,,,,4,4,4,"},
    };
    for (const auto &c : cases) {
        const QByteArray csv = exportTidyCsv({c.entry}, {}, QLocale(QLocale::Italian, QLocale::Italy));
        EXPECT_EQ(csv.toStdString(), (header + c.row + "\r\n").toStdString()) << c.entry.constData();
    }
    EXPECT_EQ(exportTidyCsv({}, {}), header);
}

TEST(TidyCsv, ReportDatesReadInTheLocalesOrder)
{
    EXPECT_EQ(readReportDate("14/12/2018", false), QDate(2018, 12, 14));
    EXPECT_EQ(readReportDate("4.1.2027", false), QDate(2027, 1, 4));
    EXPECT_EQ(readReportDate("12/14/2018", true), QDate(2018, 12, 14));
    EXPECT_EQ(readReportDate("2018-12-14", true), QDate(2018, 12, 14));
    EXPECT_FALSE(readReportDate("14/12-2018", false).isValid());
    EXPECT_FALSE(readReportDate("2018/12/14", false).isValid());
    EXPECT_FALSE(readReportDate("14/12/2018 ", false).isValid());
    EXPECT_TRUE(monthComesFirst(QLocale(QLocale::English, QLocale::UnitedStates)));
    EXPECT_FALSE(monthComesFirst(QLocale(QLocale::Italian, QLocale::Italy)));
}

// The command streams the database and makes the rows on several cores; the file is the same.
TEST(TidyCsv, CommandWritesTheSameFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QList<QByteArray> reports;
    for (int i = 0; i < 20000; ++i)
        reports << QByteArray(workedExample).replace("caso 17", "caso " + QByteArray::number(i));
    const ReportEntries entries = ReportEntries::fromList(reports);
    const QString input = dir.filePath(QStringLiteral("cases.orb"));
    const QString output = dir.filePath(QStringLiteral("cases.csv"));
    ASSERT_TRUE(writeFile(input, entries.text()));
    QBuffer in, out, err;
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    ASSERT_EQ(runCli({"export-csv", "--tidy", input, output}, in, out, err), 0) << err.data().constData();
    EXPECT_TRUE(readFile(output) == exportTidyCsv(entries, {}));
}

// R and pandas are the peers the file is for: each reads it without options, with the right columns and types.
TEST(TidyCsv, RAndPandasReadItWithTheRightColumnsAndTypes)
{
    const QString rscript = QStandardPaths::findExecutable(QStringLiteral("Rscript"));
    ASSERT_FALSE(rscript.isEmpty()) << "Rscript is missing: scripts/install-deps.sh --test installs R";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("cases.csv"));
    ASSERT_TRUE(writeFile(path,
                          exportTidyCsv({workedExample, "<id_>perch\xe9, \"x\"<c11_>x<c13_>?<c07_>3<end!>",
                                         "<id_>a\r\nb<c01_>1<c11_>1a<c12_>2a<c13_>1a<end!>"},
                                        {}, QLocale(QLocale::Italian, QLocale::Italy))));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    const QByteArray expected = "rows 3\n"
                                "id character\nlocation integer\nsize integer\npleural_contact integer\n"
                                "histology integer\ncea integer\nhilar_nodes integer\nct integer\npet integer\n"
                                "tbna integer\nebus integer\nmediastinoscopy integer\npath_t character\n"
                                "path_n character\npath_m character\nuser character\nversion character\n"
                                "date character\nestimate_final numeric\nestimate_after_imaging numeric\n"
                                "estimate_pre_test integer\nstage_group character\n"
                                "id2 perché, \"x\"\nestimate 20.8314740934893\nmissing 1\n";

    QProcess r;
    r.setProcessEnvironment(env);
    r.start(rscript,
            {"--vanilla", "-e",
             "d <- read.csv(commandArgs(TRUE)[1]); cat('rows', nrow(d), '\\n');"
             "for (n in names(d)) cat(n, class(d[[n]]), '\\n');"
             "cat('id2', d$id[2], '\\n'); cat('estimate', format(d$estimate_final[1], digits = 15), '\\n');"
             "cat('missing', sum(is.na(d$location)), '\\n')",
             path});
    ASSERT_TRUE(r.waitForFinished(60000));
    ASSERT_EQ(r.exitCode(), 0) << r.readAllStandardError().constData();
    EXPECT_EQ(r.readAllStandardOutput().replace(" \n", "\n").toStdString(), expected.toStdString());

    // pandas names its types otherwise: a column of codes with an empty cell is a float one (NaN), where R has an
    // integer one with NA. Both read whole estimates as integers.
    QProcess pandas;
    pandas.setProcessEnvironment(env);
    pandas.start(QStringLiteral("/usr/bin/python3"),
                 {"-c",
                  "import sys, pandas\n"
                  "d = pandas.read_csv(sys.argv[1])\n"
                  "print('rows', len(d))\n"
                  "for n in d.columns: print(n, d[n].dtype)\n"
                  "print('id2', d['id'][1])\n"
                  "print('estimate', repr(d['estimate_final'][0]))\n"
                  "print('missing', d['location'].isna().sum())\n",
                  path});
    ASSERT_TRUE(pandas.waitForFinished(60000));
    ASSERT_EQ(pandas.exitCode(), 0) << pandas.readAllStandardError().constData();
    EXPECT_EQ(pandas.readAllStandardOutput().toStdString(),
              "rows 3\n"
              "id object\nlocation float64\nsize float64\npleural_contact float64\nhistology float64\ncea float64\n"
              "hilar_nodes float64\nct float64\npet float64\ntbna float64\nebus float64\nmediastinoscopy float64\n"
              "path_t object\npath_n object\npath_m object\nuser object\nversion object\ndate object\n"
              "estimate_final float64\nestimate_after_imaging float64\nestimate_pre_test int64\n"
              "stage_group object\n"
              "id2 perché, \"x\"\nestimate 20.8314740934893\nmissing 1\n");
}

// The dictionary in docs/ is the one the program makes; ORBIKA_UPDATE_GOLDEN=1 writes it again after a change.
TEST(DataDictionary, DocsHoldTheDictionaryTheProgramMakes)
{
    const QString docs = QStringLiteral(ORBIKA_SOURCE_DIR "/docs/");
    const std::pair<QString, QByteArray> files[] = {
        {docs + "DATA-DICTIONARY.md", dataDictionaryMarkdown()},
        {docs + "redcap-data-dictionary.csv", redcapDataDictionary(Language::English)},
        {docs + "redcap-data-dictionary-it.csv", redcapDataDictionary(Language::Italian)},
    };
    for (const auto &[path, made] : files) {
        if (qEnvironmentVariableIsSet("ORBIKA_UPDATE_GOLDEN")) {
            ASSERT_TRUE(writeFile(path, made));
        }
        EXPECT_EQ(readFile(path), made) << path.toStdString() << ": run with ORBIKA_UPDATE_GOLDEN=1";
    }
    const QList<QByteArray> redcap = redcapDataDictionary(Language::English).split('\n');
    EXPECT_EQ(redcap.at(2), "location,orbika_case,,radio,Location (T),\"1, Peripheral | 2, Central\",,,,,,,,,,,,\r");
    EXPECT_EQ(redcap.at(18), "date,orbika_case,,text,Date recorded,,,date_ymd,,,,,,,,,,\r");
}

// The labels are the window's captions: a caption changed in a catalogue must change the dictionary with it.
TEST(DataDictionary, LabelsAreTheCaptionsOfTheWindow)
{
    const struct
    {
        ReportTag tag;
        const char *group;
        std::vector<const char *> options; // by code; nullptr for a caption the window writes as it is
    } captions[] = {
        {ReportTag::C01, "tt1", {"SpeedButton3", "SpeedButton4"}},
        {ReportTag::C02, "tt2", {}},
        {ReportTag::C03, "tt3", {"SpeedButton9", "SpeedButton10"}},
        {ReportTag::C04, "tt5", {"SpeedButton11", nullptr, "SpeedButton13"}},
        {ReportTag::C05, "tt6", {"SpeedButton7"}},
        {ReportTag::C06, "tt7", {"SpeedButton15", "SpeedButton16"}},
        {ReportTag::C07, "Label16", {}},
        {ReportTag::C14, "Label10", {}},
    };
    for (const auto &c : captions) {
        const DictionaryVariable &v = dictionaryVariable(c.tag);
        const auto caption = [](Language language, const char *name) {
            return UiTexts::text(language, (QByteArray("cap.main.") + name).constData());
        };
        EXPECT_EQ(QString::fromUtf8(v.english), caption(Language::English, c.group)) << v.name;
        EXPECT_EQ(QString::fromUtf8(v.italian), caption(Language::Italian, c.group)) << v.name;
        for (size_t i = 0; i < c.options.size(); ++i) {
            if (!c.options[i])
                continue;
            EXPECT_EQ(QString::fromUtf8(v.codes[i].english), caption(Language::English, c.options[i])) << v.name;
            EXPECT_EQ(QString::fromUtf8(v.codes[i].italian), caption(Language::Italian, c.options[i])) << v.name;
        }
    }
}
