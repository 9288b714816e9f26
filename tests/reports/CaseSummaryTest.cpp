// The case summary's page as a reader of the PDF gets it: its text read back by poppler's pdftotext, in the order it
// is drawn, and its picture by pdftoppm; and orbika-cli's summary command, run as a script runs it.

#include "PdfText.h"
#include "reports/CaseSummary.h"
#include "reports/CaseSummaryPage.h"
#include "reports/ReportText.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orbika;
using namespace orbika::testsupport;

namespace {

struct SummaryCase
{
    const char *name;
    const char *report;
    Language language;
    const char *account; // empty: a guest
    QStringList shown; // in this order in the text
    QStringList absent;
};

const QString EnBelow = "Estimated risk of mediastinal nodal metastases <8%, acceptable indication for surgery";
const QString ItBelow =
    "Rischio stimato di metastasi linfonodali mediastiniche <8%, compatibile con indicazione chirurgica";

QList<SummaryCase> summaryCases()
{
    return {
        {"GuestEnglishBelowThresholdWithoutTnm",
         "<id_>bed 4<end!>",
         Language::English,
         "",
         {"Case summary",
          "Report ID: bed 4",
          "Initial data",
          "Location (T): Peripheral",
          "Size (T): ≤1cm",
          "Pleural invasion: No",
          "Histology: Unknown",
          "CEA: Unknown",
          "Hilar L.Nodes (N1): No",
          "Staging pathway",
          "CT: N/A",
          "PET-CT: N/A",
          "TBNA: N/A",
          "EBUS/EUS-NA: N/A",
          "Mediastinoscopy (or VATS): N/A",
          "Estimated probability of mediastinal involvement",
          "4%",
          "Square: green, below the 8% surgery threshold",
          "Surgery threshold satisfied",
          EnBelow,
          "The program's built-in values",
          "Surgery threshold: 8%."},
         {"Account:", "Pathologic Stage", "pT"}},
        {"UserItalianNegativeCytologyWithTnm",
         "<id_>rossi<c01_>2<c02_>3<c04_>2<c05_>3<c07_>2<c08_>2<c10_>3<c11_>2a<c12_>2b<c13_>0<end!>",
         Language::Italian,
         "User7",
         {"Riepilogo del caso",
          "Account: User7",
          "ID del reperto: rossi",
          "Dati iniziali",
          "Sede (T): Centrale",
          "Dimensioni (T): 2.1-3cm",
          "Istotipo: ADK",
          "CEA: CEA ≥5",
          "Percorso Stadiativo",
          "TC: pos LR+ 2.8947",
          "PET-CT: pos LR+ 4.2727, PET (LN ≥1cm)",
          "EBUS/EUS-NA: neg LR− 0.0909",
          "MEDIASTINOSCOPIA (o VATS): N/A",
          "Probabilità di interessamento mediastinico stimata",
          "52%",
          "Riquadro: rosso, 11% o più",
          "Soglia chirurgica non raggiunta con citologia negativa",
          "Indicata procedura stadiativa chirurgica di conferma",
          "Stadio patologico",
          "pT2a pN2b pM0",
          "Valori predefiniti del programma",
          "Soglia chirurgica: 8%."},
         {"Surgery"}},
        {"UserEnglishThresholdNotReached",
         "<id_>x<c01_>2<c02_>3<c07_>2<c11_>3<c12_>?<c13_>?<end!>",
         Language::English,
         "User7",
         {"Account: User7", "CT: pos LR+ 2.8947", "74%", "Square: red, 11% or more",
          "Surgery threshold not reached The estimate step by step", "Pathologic Stage", "pT3 pN? pM?"},
         {"citology", "Confirmation"}},
        {"UserItalianMediastinoscopyPositive",
         "<id_>m<c02_>2<c09_>3<c14_>2<end!>",
         Language::Italian,
         "User7",
         {"TBNA: neg", "MEDIASTINOSCOPIA (o VATS): pos",
          "Probabilità di interessamento mediastinico stimata "
          "MEDIASTINOSCOPIA (o VATS): pos Riquadro: rosso "
          "Mediastinoscopia/VATS",
          "Dopo verifica chirurgica, paziente escluso da chirurgia."},
         {"3%", "Stadio patologico"}},
        {"GuestItalianBelowThresholdWithTbnaNegative",
         "<id_>g<c02_>2<c09_>3<end!>",
         Language::Italian,
         "",
         {"TBNA: neg", "3%", "Riquadro: verde, sotto la soglia chirurgica dell'8%", "Soglia chirurgica superata",
          ItBelow},
         {"Account:", "citologia negativa"}},
        {"UserEnglishMediastinoscopyNegativeWithTnm",
         "<id_>n<c01_>2<c02_>4<c07_>2<c08_>2<c11_>1b<c12_>0<c13_>0<c14_>3<end!>",
         Language::English,
         "User7",
         {"Mediastinoscopy (or VATS): neg",
          "Estimated probability of mediastinal involvement Mediastinoscopy (or VATS): neg Square: green "
          "Mediastinoscopy/VATS",
          "After surgical staging procedure, patient eligible for surgery.", "pT1b pN0 pM0", "Stage IA2"},
         {"ruled out"}},
    };
}

void PrintTo(const SummaryCase &c, std::ostream *os)
{
    *os << c.name;
}

class CaseSummaryText : public ::testing::TestWithParam<SummaryCase>
{
};

} // namespace

TEST_P(CaseSummaryText, HoldsTheInputsTheEstimateAndTheAdviceInReadingOrder)
{
    const SummaryCase &c = GetParam();
    CaseSummaryFacts facts;
    loadReportText(QString::fromUtf8(c.report), facts.inputs);
    facts.accountName = QString::fromUtf8(c.account);
    facts.language = c.language;
    facts.made = QDateTime(QDate(2027, 1, 4), QTime(9, 30));
    const QByteArray pdf = caseSummaryPdf(makeCaseSummary(facts), QPageSize(QPageSize::Letter));
    ASSERT_FALSE(pdf.isEmpty());
    const QString text = pdfText(pdf);
    qsizetype from = 0;
    for (const QString &expected : c.shown) {
        const qsizetype at = text.indexOf(expected, from);
        EXPECT_GE(at, 0) << "'" << expected.toStdString() << "' after position " << from
                         << " of: " << text.toStdString();
        if (at >= 0)
            from = at + expected.size();
    }
    for (const QString &unexpected : c.absent)
        EXPECT_FALSE(text.contains(unexpected)) << unexpected.toStdString();
    EXPECT_TRUE(text.contains(" 2027-01-04 09:30 ")) << text.toStdString();
    EXPECT_TRUE(text.contains("Orbika Project v1.66"));
}

INSTANTIATE_TEST_SUITE_P(Cases, CaseSummaryText, ::testing::ValuesIn(summaryCases()),
                         [](const auto &param) { return std::string(param.param.name); });

TEST(CaseSummaryPage, NamesTheCentresOwnAccuraciesAndTheSmallNodesPetAccuracy)
{
    CaseSummaryFacts facts;
    loadReportText("<id_>a<c07_>3<c08_>2<end!>", facts.inputs);
    facts.accuracies.petSmall = {80, 90};
    const QString text = pdfText(caseSummaryPdf(makeCaseSummary(facts)));
    EXPECT_TRUE(text.contains("PET-CT: pos LR+ 8, PET (LN <1cm)")) << text.toStdString();
    EXPECT_TRUE(text.contains("PET (LN <1cm) 80 90 8 0.222")) << text.toStdString();
    EXPECT_TRUE(text.contains("TC 55 81 2.895 0.556")) << text.toStdString();
    EXPECT_TRUE(text.contains("The centre's own values")) << text.toStdString();
}

TEST(CaseSummaryPage, IsOnePageOfTheLocalesPaperThatRenders)
{
    CaseSummaryFacts facts;
    loadReportText("<id_>a<c01_>2<c02_>3<c07_>2<c08_>2<c10_>3<c11_>2a<c12_>2b<end!>", facts.inputs);
    const CaseSummary summary = makeCaseSummary(facts);
    for (const auto &[locale, width, height] :
         {std::tuple{QLocale(QLocale::Italian, QLocale::Italy), 595, 842},
          std::tuple{QLocale(QLocale::English, QLocale::UnitedStates), 612, 792}}) {
        QTemporaryDir folder;
        const QString path = folder.filePath("summary.pdf");
        ASSERT_TRUE(saveCaseSummaryPdf(path, summary, caseSummaryPageSize(locale)).ok);
        QProcess pdfinfo;
        pdfinfo.start("pdfinfo", {path});
        ASSERT_TRUE(pdfinfo.waitForFinished(10000));
        const QString out = QString::fromUtf8(pdfinfo.readAllStandardOutput());
        const QString info = QString(out).replace(QRegularExpression("\\s+"), " ");
        EXPECT_TRUE(info.contains("Pages: 1 ")) << out.toStdString();
        EXPECT_TRUE(info.contains(width == 612 ? "pts (letter)" : "pts (A4)")) << out.toStdString();
        EXPECT_TRUE(info.contains("Title: Case summary – a ")) << out.toStdString();

        const QImage page = renderPdf(path, folder.path());
        ASSERT_FALSE(page.isNull());
        EXPECT_NEAR(double(page.width()) / page.height(), double(width) / height, 0.01);
        // The square of a red band, in the top half, and the chart's blue line below it.
        bool red = false;
        bool line = false;
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                const QRgb p = page.pixel(x, y);
                red |= y < page.height() / 2 && qRed(p) > 240 && qGreen(p) < 20 && qBlue(p) < 20;
                line |= y > page.height() / 3 && qBlue(p) > 90 && qRed(p) < 60 && qGreen(p) < 80;
            }
        }
        EXPECT_TRUE(red);
        EXPECT_TRUE(line);
    }
}

TEST(CaseSummaryPage, TitleHoldsNoControlCharacterOfTheId)
{
    CaseSummaryFacts facts;
    loadReportText(QString::fromUtf8("<id_>a\x1b[31mb\x7f\u0085\tc<end!>"), facts.inputs);
    EXPECT_EQ(makeCaseSummary(facts).documentTitle, "Case summary – a[31mbc");
    QTemporaryDir folder;
    const QString path = folder.filePath("summary.pdf");
    ASSERT_TRUE(saveCaseSummaryPdf(path, makeCaseSummary(facts)).ok);
    QProcess pdfinfo;
    pdfinfo.start("pdfinfo", {path});
    ASSERT_TRUE(pdfinfo.waitForFinished(10000));
    const QString info = QString::fromUtf8(pdfinfo.readAllStandardOutput());
    EXPECT_TRUE(info.contains(QRegularExpression("Title: +Case summary – a\\[31mbc\n"))) << info.toStdString();
}

TEST(CaseSummaryPage, FileNameIsTheIdMadeSafe)
{
    EXPECT_EQ(caseSummaryFileName("Bed 4"), "summary_bed 4.pdf");
    EXPECT_EQ(caseSummaryFileName("../a/b\\c"), "summary_..-a-b-c.pdf");
    EXPECT_EQ(caseSummaryFileName("x\ty"), "summary_x-y.pdf");
    EXPECT_EQ(caseSummaryFileName(" \t "), "summary.pdf");
}

// ------------------------------------------------------------------------------------------ orbika-cli summary

namespace {

struct CliResult
{
    int code;
    QString err;
};

CliResult runCli(const QStringList &args, const QString &locale = QString(), QString *out = nullptr)
{
    QProcess cli;
    if (!locale.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LC_ALL", locale);
        cli.setProcessEnvironment(environment);
    }
    cli.start(QStringLiteral(ORBIKA_CLI_PROGRAM), args);
    EXPECT_TRUE(cli.waitForFinished(20000));
    if (out)
        *out = QString::fromUtf8(cli.readAllStandardOutput());
    return {cli.exitCode(), QString::fromUtf8(cli.readAllStandardError())};
}

const QString Key = "k3x9q1m7v0b5t2wz";

} // namespace

TEST(CliSummary, WritesTheSameTextFromAReportACodeAndADatabaseWithoutASecret)
{
    QTemporaryDir folder;
    const QString report = "<id_>bed 9<c01_>2<c02_>3<c07_>2<c08_>2<c10_>3<c11_>2a<c12_>2b<c13_>0<c14_>1<user>"
                           "user7<appv>v1.66<oggi>04/01/2027<end!>";
    const QString code = reportCode(report, Key.toLatin1()).value();
    const QString database = folder.filePath("cases.orb");
    QFile db(database);
    ASSERT_TRUE(db.open(QIODevice::WriteOnly));
    db.write(("<id_>other<end!>\r\n" + report + "\r\n").toLatin1());
    db.close();
    const QString settings = folder.filePath("settaggi.nfo");

    QStringList texts;
    for (const QStringList &source : {QStringList{report}, QStringList{"--key", Key, "--code", code},
                                      QStringList{"--database", database, "--id", "BED 9"}}) {
        const QString out = folder.filePath(QString("out%1.pdf").arg(texts.size()));
        const CliResult run = runCli(QStringList{"summary", "--lang", "it", "--pdf", out} + source);
        ASSERT_EQ(run.code, 0) << run.err.toStdString();
        EXPECT_EQ(run.err, "");
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_LT(bytes.size(), 200 * 1024);
        const QString text = pdfText(bytes);
        EXPECT_TRUE(text.contains("ID del reperto: bed 9 Dati iniziali Sede (T): Centrale")) << text.toStdString();
        EXPECT_TRUE(text.contains("52%")) << text.toStdString();
        EXPECT_TRUE(text.contains("Indicata procedura stadiativa chirurgica di conferma"));
        EXPECT_TRUE(text.contains("pT2a pN2b pM0"));
        for (const QString &secret : {Key, code, folder.path(), QDir::homePath() + '/'}) {
            EXPECT_FALSE(text.contains(secret)) << secret.toStdString();
            EXPECT_FALSE(bytes.contains(secret.toLatin1())) << secret.toStdString();
        }
        texts << text.mid(text.indexOf("ID del reperto"));
    }
    EXPECT_EQ(texts[1], texts[0]);
    EXPECT_EQ(texts[2], texts[0]);
}

TEST(CliSummary, AFailedOutputLeavesNothingAndSaysWhy)
{
    QTemporaryDir folder;
    const QString report = "<id_>a<c07_>2<end!>";
    struct
    {
        QStringList args;
        int code;
        QString message;
    } cases[] = {
        {{"summary", "--pdf", folder.filePath("missing/out.pdf"), report}, 1, "missing/out.pdf cannot be written: "},
        {{"summary", "--pdf", folder.path(), report}, 1, " cannot be written: "},
        {{"summary", report}, 2, "summary needs --pdf OUT.pdf"},
        {{"summary", "--pdf", folder.filePath("a.pdf")}, 2, "summary takes one report: REPORT, --code or --database"},
        {{"summary", "--pdf", folder.filePath("a.pdf"), "--database", folder.filePath("x.orb"), report},
         2,
         "summary takes one report"},
        {{"summary", "--pdf", folder.filePath("a.pdf"), "--database", folder.filePath("x.orb")},
         2,
         "--database and --id go together"},
        {{"summary", "--pdf", folder.filePath("a.pdf"), "<c07_>7<end!>"}, 2, "c07_"},
        {{"summary", "--pdf", folder.filePath("a.pdf"), "--key", Key, "--code", "nonsense"},
         2,
         "the code is no report code of this key"},
        {{"summary", "--pdf", folder.filePath("a.pdf"), "--database", folder.filePath("x.orb"), "--id", "a"},
         1,
         "x.orb"},
    };
    for (const auto &c : cases) {
        const CliResult run = runCli(c.args);
        EXPECT_EQ(run.code, c.code) << c.args.join(' ').toStdString() << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList())
            << c.args.join(' ').toStdString();
    }

    // A report the database does not hold.
    QFile db(folder.filePath("cases.orb"));
    ASSERT_TRUE(db.open(QIODevice::WriteOnly));
    db.write("<id_>other<end!>\r\n");
    db.close();
    const CliResult none =
        runCli({"summary", "--pdf", folder.filePath("a.pdf"), "--database", db.fileName(), "--id", "bed 9"});
    EXPECT_EQ(none.code, 1);
    EXPECT_TRUE(none.err.contains("holds no report with the ID 'bed 9'")) << none.err.toStdString();
    EXPECT_FALSE(QFile::exists(folder.filePath("a.pdf")));
}

TEST(CliSummary, ADamagedReportIsRefusedFromEverySourceNamingTheTag)
{
    QTemporaryDir folder;
    const QString out = folder.filePath("a.pdf");
    for (const auto &[report, tag] : {std::pair{QString("<id_>bad<c01_>9<c02_>7<c07_>x<end!>"), QString("<c01_>")},
                                      std::pair{QString("<id_>bad<c02_>2<c07_>x<end!>"), QString("<c07_>")}}) {
        const QString database = folder.filePath("bad.orb");
        QFile db(database);
        ASSERT_TRUE(db.open(QIODevice::WriteOnly));
        db.write((report + "\r\n").toLatin1());
        db.close();
        const CliResult given = runCli({"summary", "--pdf", out, report});
        EXPECT_EQ(given.code, 2);
        EXPECT_TRUE(given.err.contains(tag)) << given.err.toStdString();
        for (const QStringList &source :
             {QStringList{"--database", database, "--id", "bad"},
              QStringList{"--key", Key, "--code", reportCode(report, Key.toLatin1()).value()}}) {
            const CliResult run = runCli(QStringList{"summary", "--pdf", out} + source);
            EXPECT_EQ(run.code, 2) << source.join(' ').toStdString();
            EXPECT_EQ(run.err, given.err) << source.join(' ').toStdString();
            EXPECT_FALSE(QFile::exists(out));
        }
    }
}

TEST(CaseSummaryPage, ALongIdWithoutBlanksStaysOnThePageWhole)
{
    const auto textOf = [](const QString &id) {
        CaseSummaryFacts facts;
        loadReportText("<id_>" + id + "<c07_>2<end!>", facts.inputs);
        return pdfText(caseSummaryPdf(makeCaseSummary(facts)));
    };
    const QString longId(60, u'm');
    const QString text = textOf(longId);
    EXPECT_TRUE(QString(text).remove(' ').contains("ReportID:" + longId + "Initialdata")) << text.toStdString();
    // One as long as a report's ID can be is made smaller: whole, and what follows it stays on the page.
    const QString longestId(499, u'w');
    const QString huge = textOf(longestId);
    EXPECT_TRUE(QString(huge).remove(' ').contains("ReportID:" + longestId + "Initialdata")) << huge.toStdString();
    EXPECT_TRUE(huge.contains("Surgery threshold: 8%.")) << huge.toStdString();
}

TEST(CliSummary, HelpSaysWhatTheCommandDoes)
{
    QString help;
    ASSERT_EQ(runCli({"help"}, QString(), &help).code, 0);
    EXPECT_TRUE(
        help.contains("\n  summary [--lang en|it] [--settings FILE] [--key KEY | --key-file FILE | --config FILE]\n"
                      "          --pdf OUT.pdf (REPORT | --code CODE | --database FILE --id ID)\n"))
        << help.toStdString();
    const QString entry = help.section("\n  summary ", 1).section("\n  upload ", 0, 0).simplified();

    QTemporaryDir folder;
    const QString orb = folder.filePath("cases.orb");
    const QString eod = folder.filePath("cases.eod");
    QFile db(orb);
    ASSERT_TRUE(db.open(QIODevice::WriteOnly));
    db.write("<id_>a<c07_>2<end!>\r\n");
    db.close();
    ASSERT_EQ(runCli({"convert", "--key", Key, orb, eod}).code, 0);
    const QString out = folder.filePath("out.pdf");
    const struct
    {
        QStringList args;
        int code;
        const char *said;
    } cases[] = {
        {{"--database", eod, "--key", "abcdefghijklmnop", "--id", "a"}, 1, "a .eod of another key"},
        {{"--database", folder.filePath("none.orb"), "--id", "a"}, 1, "cannot be read or decoded (missing"},
        {{"--database", orb, "--id", "b"}, 1, "an ID it does not hold"},
        {{"--database", eod, "--id", "a", "--key-file", folder.filePath("none.key")}, 2, "no key"},
        {{"<id_>a<c07_>7<end!>"}, 2, "A damaged report"},
        {{"--key", Key, "--code", "nonsense"}, 2, "a code that is not one of the key"},
    };
    for (const auto &c : cases) {
        const CliResult run = runCli(QStringList{"summary", "--pdf", out} + c.args);
        EXPECT_EQ(run.code, c.code) << c.args.join(' ').toStdString() << ": " << run.err.toStdString();
        EXPECT_TRUE(entry.contains(c.said)) << c.said;
    }

    // Whatever the locale, a point, as every orbika-cli command prints numbers; the window follows the locale.
    ASSERT_EQ(runCli({"summary", "--pdf", out, "--database", orb, "--id", "a"}, "it_IT.UTF-8").code, 0);
    EXPECT_TRUE(pdfFileText(out).contains("CT: pos LR+ 2.8947"));
    EXPECT_TRUE(entry.contains("a point for decimals, as every orbika-cli command prints them, whatever the locale "
                               "(the window's page follows the locale: 2,8947 in Italian)"))
        << entry.toStdString();
}
