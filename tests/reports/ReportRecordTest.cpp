#include "reports/ReportText.h"

#include <gtest/gtest.h>

using namespace orbika;

namespace {

const QString workedExample = "<id_>caso 17<c01_>2<c02_>3<c03_>1<c04_>2<c05_>1<c06_>1<c07_>2<c08_>1<c09_>1<c10_>3"
                              "<c11_>2a<c12_>0<c13_>0<c14_>1<user>user7<appv>v1.66<oggi>14/12/2018<end!>";

StagingInputs workedInputs()
{
    StagingInputs in;
    in.id = "Caso 17";
    in.location = code::Central;
    in.size = code::Size2To3;
    in.pleuralContact = code::No;
    in.histology = code::Adk;
    in.cea = code::CeaUnknown;
    in.hilarNodes = code::No;
    in.ctResult = code::Positive;
    in.petResult = code::NotDone;
    in.tbnaResult = code::NotDone;
    in.ebusResult = code::Negative;
    in.tnmT = "2a";
    in.tnmN = "0";
    in.tnmM = "0";
    in.mediastinoscopyResult = code::NotDone;
    return in;
}

} // namespace

TEST(ComposeReportText, WorkedExample)
{
    EXPECT_EQ(composeReportText(workedInputs(), "User7", "14/12/2018"), workedExample);
}

TEST(ComposeReportText, FieldsAsTheyAreStored)
{
    const struct
    {
        const char *what;
        void (*change)(StagingInputs &);
        QString account;
        QString expectedPart;
    } cases[] = {
        {"ID lower-cased, then trimmed", [](StagingInputs &in) { in.id = " \t CASO 17\r\n"; }, "u",
         "<id_>caso 17<c01_>"},
        {"only A to Z lower-cased", [](StagingInputs &in) { in.id = "ÀÉ Zeta"; }, "u", "<id_>ÀÉ zeta<c01_>"},
        {"T item X stored as x", [](StagingInputs &in) { in.tnmT = "X"; }, "u", "<c11_>x<c12_>"},
        {"empty TNM box", [](StagingInputs &in) { in.tnmN = ""; }, "u", "<c12_><c13_>"},
        {"no selection written as 0", [](StagingInputs &in) { in.cea = 0; }, "u", "<c05_>0<c06_>"},
        {"code out of range written as 0", [](StagingInputs &in) { in.size = 12; }, "u", "<c02_>0<c03_>"},
        {"no mediastinoscopy selection", [](StagingInputs &in) { in.mediastinoscopyResult = 0; }, "u", "<c14_>0<user>"},
        {"account lower-cased", [](StagingInputs &) {}, "Admin", "<user>admin<appv>v1.66<oggi>"},
    };
    for (const auto &c : cases) {
        StagingInputs in = workedInputs();
        c.change(in);
        const QString text = composeReportText(in, c.account, "1/2/03");
        EXPECT_TRUE(text.contains(c.expectedPart)) << c.what << ": " << text.toStdString();
        EXPECT_TRUE(text.startsWith("<id_>") && text.endsWith("<oggi>1/2/03<end!>")) << c.what;
    }
}

TEST(ComposeReportText, LoadsBackToTheSameInputs)
{
    StagingInputs in = workedInputs();
    in.id = "  Mixed Case ID ";
    in.tnmT = "X";
    in.tnmM = "1c";
    in.petResult = code::Negative;
    in.mediastinoscopyResult = code::Positive;
    StagingInputs loaded;
    loadReportText(composeReportText(in, "User7", "14/12/2018"), loaded);
    in.id = "mixed case id";
    EXPECT_EQ(loaded, in);
}

TEST(IsLatin1, CharactersAbove255AreRefused)
{
    EXPECT_TRUE(isLatin1(u"caso § 17 ÿ"));
    EXPECT_TRUE(isLatin1(u""));
    EXPECT_FALSE(isLatin1(u"caso α"));
    EXPECT_FALSE(isLatin1(u"\u0100"));
}

// The date of a report is 8-bit whatever the regional settings: digits 0 to 9 in the locale's order, the whole year,
// and "dd/MM/yyyy" where the locale's short format is not plain numbers parted by plain separators.
TEST(ShortDate, LatinDigitsInTheOrderOfTheLocale)
{
    const struct
    {
        const char *locale;
        const char *expected;
    } cases[] = {
        {"en_US", "12/4/2018"}, // M/d/yy
        {"en_GB", "04/12/2018"}, // dd/MM/yyyy
        {"it_IT", "04/12/2018"}, // dd/MM/yy
        {"de_DE", "04.12.2018"}, // dd.MM.yy
        {"nl_NL", "04-12-2018"}, // dd-MM-yyyy
        {"sv_SE", "2018-12-04"}, // yyyy-MM-dd
        {"ja_JP", "2018/12/04"}, // yyyy/MM/dd
        {"ko_KR", "2018. 12. 4"}, // yy. M. d. (the trailing dot is no separator)
        {"bg_BG", "4.12.2018"}, // d.MM.yy 'г'. (a quoted suffix)
        {"fa_IR", "2018/12/4"}, // yyyy/M/d in Persian digits
        {"bn_BD", "4/12/2018"}, // d/M/yy in Bengali digits
        {"ar_EG", "04/12/2018"}, // right-to-left marks between the parts
        {"C", "04/12/2018"}, // d MMM yyyy: a month name
    };
    for (const auto &c : cases) {
        const QString date = shortDate(QDate(2018, 12, 4), QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(date, QString::fromLatin1(c.expected)) << c.locale;
    }
    EXPECT_EQ(shortDate(QDate(987, 1, 2), QLocale(QStringLiteral("ja_JP"))), "0987/01/02");
}

// The proposed name of a report's text file stays one file in the folder the dialog shows.
TEST(ReportFileName, OneFileInTheFolderShown)
{
    const struct
    {
        QString id;
        QString expected;
    } cases[] = {
        {"Caso 17", "rep_caso 17"},
        {" Caso 17 ", "rep_ caso 17 "}, // blanks kept
        {"2024/17", "rep_2024-17"}, // not a folder
        {"../../etc", "rep_..-..-etc"}, // nor a way out of it
        {"a\\b", "rep_a-b"},
        {"a\tb\x7f\u0085c", "rep_a-b--c"}, // control characters, C1 included
        {"ÀÉ § é", "rep_ÀÉ § é"}, // letters only A to Z lower-cased
        {"", ""},
        {" \t ", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(reportFileName(c.id), c.expected) << c.id.toStdString();

    EXPECT_EQ(safeFileName(".hidden"), "-hidden"); // a leading dot would hide it
    EXPECT_EQ(safeFileName("a.b."), "a.b.");
}

// The bulk reader must give what readTag and loadReportText give, on every kind of text a file can hold.
TEST(ReportTagReader, AgreesWithReadTagAndLoadReportText)
{
    const QString texts[] = {
        workedExample,
        "",
        QString(QChar(1)), // what a scrambled text that does not decode gives
        "<ID_>  Upper Tags  <C01_>2<C02_>5<C11_>X<C12_>2B<C14_>3<USER>User7<end!>",
        "<id_>a>b<c01_> 1 <c02_>02<c03_>7<c04_>3", // ">" empties a value; last tag has no "<" after it
        "<id_>perché § ÿ<c11_>§<c05_>3<end!>", // 8-bit characters
        "<id_>" + QString(499, 'x') + "<c01_>2<end!>", // longest value still read
        "<id_>" + QString(500, 'x') + "<c01_>2<end!>", // too long: empty
        workedExample + "<id_>second<c01_>1<c05_>3<end!>", // the first report wins
        "<c05_><c05_>3<c01_>2<c01_><end!>", // a second occurrence is never used
        "<<id_>>x<c01_<c01_>2<c1_>1<c15_>2<c00_>1<useR>u<end!>", // near-miss tags
        "no tags at all",
        "<id_>\t\r\n<c01_>\x1f"
        "2\x7f<c02_>4<end!>",
    };
    ReportTagReader reader;
    for (const QString &text : texts) {
        reader.read(text.toLatin1());
        for (int tag = 0; tag < ReportTagCount; ++tag) {
            const auto which = static_cast<ReportTag>(tag);
            EXPECT_EQ(QString::fromLatin1(reader.value(which)), readTag(text, reportTagName(which)))
                << reportTagName(which) << " in " << text.left(60).toStdString();
        }
        StagingInputs fromReader;
        StagingInputs fromText;
        fromReader.cea = fromText.cea = code::CeaBelow5; // a value a missing tag must leave alone
        reader.applyTo(fromReader);
        loadReportText(text, fromText);
        EXPECT_EQ(fromReader, fromText) << text.left(60).toStdString();
    }
}
