#include "reports/CsvImport.h"
#include "reports/ReportText.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace orbika;

namespace {

struct Imported
{
    bool started = false;
    QString failure;
    QList<QByteArray> reports;
    QStringList problems; // every bad cell's message, in order
    CsvImportSummary summary;
    QStringList notes;
};

Imported import(const QByteArray &bytes, Language language = Language::English, const ReportEntries &known = {})
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    CsvImporter importer(buffer, QStringLiteral("cases.csv"), language, QLocale(QLocale::Italian, QLocale::Italy));
    importer.addKnownIds(known);
    Imported result;
    result.started = importer.start();
    if (!result.started) {
        result.failure = importer.failure();
        return result;
    }
    for (;;) {
        const CsvImporter::Row row = importer.next();
        if (row == CsvImporter::Row::End)
            break;
        if (row == CsvImporter::Row::Failed) {
            result.failure = importer.failure();
            break;
        }
        if (row == CsvImporter::Row::Valid)
            result.reports << importer.report().toByteArray();
        for (const CsvImportProblem &p : importer.problems())
            result.problems << p.message;
    }
    result.summary = importer.summary();
    result.notes = importer.summaryLines();
    return result;
}

// A report with every tag, its values given in record order from "c01_" on.
QByteArray report(const QByteArray &id, const QByteArrayList &codes, const QByteArray &tnm = "",
                  const QByteArray &rest = "<c14_><user><appv><oggi>")
{
    QByteArray text = "<id_>" + id;
    for (int i = 0; i < 10; ++i)
        text += "<c" + QByteArray::number(i + 1).rightJustified(2, '0') + "_>" + codes.value(i);
    text += tnm.isEmpty() ? QByteArray("<c11_><c12_><c13_>") : tnm;
    return text + rest + "<end!>";
}

const QByteArray tidyHeader = "id,location,size,pleural_contact,histology,cea,hilar_nodes,ct,pet,tbna,ebus,"
                              "mediastinoscopy,path_t,path_n,path_m,user,version,date";

} // namespace

TEST(CsvImport, ReadsEveryLayoutDelimiterEncodingAndLineEnding)
{
    const QByteArray caso17 = "<id_>caso 17<c01_>2<c02_>3<c03_>1<c04_>2<c05_>1<c06_>1<c07_>2<c08_>1<c09_>1<c10_>3"
                              "<c11_>2a<c12_>0<c13_>0<c14_>1<user>user7<appv>v1.66<oggi>14/12/2018<end!>";
    const struct
    {
        const char *name;
        QByteArray file;
        QList<QByteArray> reports;
    } cases[] = {
        {"the tidy export, its computed columns left out",
         tidyHeader
             + ",estimate_final,estimate_after_imaging,estimate_pre_test,stage_group\r\n"
               "caso 17,2,3,1,2,1,1,2,1,1,3,1,2a,0,0,user7,v1.66,2018-12-14,20.83,74.3,50,IB\r\n",
         {caso17}},
        {"REDCap's raw export, TAB-separated, LF, with its own columns",
         QByteArray(tidyHeader).replace(',', '\t') + "\tredcap_event_name\n"
             + "caso 17\t2\t3\t1\t2\t1\t1\t2\t1\t1\t3\t1\t2a\t0\t0\tuser7\tv1.66\t2018-12-14\tbaseline_arm_1\n",
         {caso17}},
        {"the program's own export, Latin-1, its three header lines",
         ";DB ORBIKA Project creato il ;04/01/2027\r\n;\r\n"
         ";ID;posizione;dimensioni;contatto pleurico;istologico;cea;n1;TC;PET-TC;TBNA;EUS;T;N;M;mediastino;utente;"
         "versione software;data inserimento;Orbika%;\r\n"
         ";caso 17;2;3;1;2;1;1;2;1;1;3;2a;0;0;1;user7;v1.66;14/12/2018;20\r\n"
         ";perch\xe9 \xa7;0;;;;;;;;;;\xa7;x;;;;;;4\r\n",
         {caso17, report("perch\xe9 \xa7", {"0"}, "<c11_>\xa7<c12_>x<c13_>")}},
        {"semicolons, a UTF-8 mark, CR alone, quoted fields with the delimiter and line breaks in a column left out",
         "\xef\xbb\xbfid;notes;location\r\"a;b\";\"x;\r\n\"\"y\"\"\r\";1\rc;;2\r",
         {report("a;b", {"1"}), report("c", {"2"})}},
        {"Excel's first line naming the delimiter", "sep=;\r\nid;size\r\na,b;2\r\n", {report("a,b", {"", "2"})}},
        {"labels in both languages, any case, blanks around them",
         "id,location,pleural_contact,histology,cea,ct,pet,ebus,hilar_nodes\n"
         "a, Centrale ,SÌ,non noto,CEA ≥5,POS,Neg,n/a,yes\n"
         "b,peripheral,si,squamocel.,cea <5,2,3,1,No\n",
         {report("a", {"2", "", "2", "1", "3", "2", "2", "3", "", "1"}),
          report("b", {"1", "", "2", "3", "2", "1", "2", "3", "", "1"})}},
        {"TNM items in any case, the stage table's other categories, UTF-8 or Latin-1, dates in both forms",
         "id,path_t,path_n,path_m,date\na,X,2A,1c,4/1/2027\nb,\xc2\xa7,?,,2018-12-14\nc,\xa7,x,IS,\n"
         "d,1mi,n1,1,\ne,pT2A,ypN2b,cM0,\nf,Tis,PNX,m1A,\n",
         {report("a", {}, "<c11_>x<c12_>2a<c13_>1c", "<c14_><user><appv><oggi>04/01/2027"),
          report("b", {}, "<c11_>\xa7<c12_>?<c13_>", "<c14_><user><appv><oggi>14/12/2018"), QByteArray(),
          report("d", {}, "<c11_>1mi<c12_>1<c13_>1"), report("e", {}, "<c11_>2a<c12_>2b<c13_>0"),
          report("f", {}, "<c11_>is<c12_>x<c13_>1a")}},
        {"R's NA and pandas' NaN as missing values, whole numbers written as floats as codes and TNM items",
         "id,size,ct,path_n,path_m,date\na,NA,2.0,2.0,NaN,NA\nb,3.0,nan,0.0,0.0,\n",
         {report("a", {"", "", "", "", "", "", "2"}, "<c11_><c12_>2<c13_>"),
          report("b", {"", "3"}, "<c11_><c12_>0<c13_>0")}},
        {"IDs and accounts lower-cased, the formula mark taken off, empty rows left out",
         "ID,User,Version\n\"'=Caso 1\",Admin,V1.66\n,,\n\n'-3,user7,\n",
         {report("=caso 1", {}, "", "<c14_><user>admin<appv>v1.66<oggi>"),
          report("-3", {}, "", "<c14_><user>user7<appv><oggi>")}},
    };
    for (const auto &c : cases) {
        Imported result = import(c.file);
        QList<QByteArray> expected = c.reports;
        expected.removeAll(QByteArray()); // a row refused on purpose
        EXPECT_TRUE(result.started) << c.name << ": " << result.failure.toStdString();
        EXPECT_EQ(result.reports.join('\n').toStdString(), expected.join('\n').toStdString()) << c.name;
        EXPECT_EQ(result.summary.valid, expected.size()) << c.name;
    }
    // "is" is a T item, not an M one.
    EXPECT_EQ(
        import(cases[6].file).problems,
        QStringList{"line 4, column path_m, value 'IS': not an item of the list nor a category of the stage table; "
                    "accepted: ?, 0, 1a, 1b, 1c, x, with or without the letter of its part (pN2, T2a, M0), or another "
                    "category of the table without it (1mi, 1c1), in any case"});
}

TEST(CsvImport, EveryBadCellIsNamedWithItsLineColumnValueAndWhatIsAccepted)
{
    const struct
    {
        QByteArray row; // under id,size,path_n,date,user
        QStringList problems;
    } cases[] = {
        {"a,6,,,",
         {"line 2, column size, value '6': not a code of this column; accepted: 1 = ≤1cm, 2 = 1.1-2cm, 3 = "
          "2.1-3cm, 4 = 3.1-7cm, 5 = >7cm (the code or its label, in any case)"}},
        {"a,02,,,",
         {"line 2, column size, value '02': not a code of this column; accepted: 1 = ≤1cm, 2 = 1.1-2cm, 3 "
          "= 2.1-3cm, 4 = 3.1-7cm, 5 = >7cm (the code or its label, in any case)"}},
        {"a,,N4,,",
         {"line 2, column path_n, value 'N4': not an item of the list nor a category of the stage table; "
          "accepted: ?, 0, 1, 2, 2a, 2b, 3, x, with or without the letter of its part (pN2, T2a, M0), or another "
          "category of the table without it (1mi, 1c1), in any case"}},
        {"a,0,,,",
         {"line 2, column size, value '0': not a code of this column; accepted: 1 = ≤1cm, 2 = 1.1-2cm, 3 = "
          "2.1-3cm, 4 = 3.1-7cm, 5 = >7cm (the code or its label, in any case)"}},
        {"a,2.5,,,",
         {"line 2, column size, value '2.5': not a code of this column; accepted: 1 = ≤1cm, 2 = 1.1-2cm, 3 = "
          "2.1-3cm, 4 = 3.1-7cm, 5 = >7cm (the code or its label, in any case)"}},
        {"a,,pN2c,,",
         {"line 2, column path_n, value 'pN2c': not an item of the list nor a category of the stage table; "
          "accepted: ?, 0, 1, 2, 2a, 2b, 3, x, with or without the letter of its part (pN2, T2a, M0), or another "
          "category of the table without it (1mi, 1c1), in any case"}},
        {"\"\x01"
         "a\",,,,",
         {"line 2, column id, value '\x01"
          "a': holds a control character (code 1), which a report cannot "
          "hold; accepted: text without control characters"}},
        {"a,\"2\x0b\",,,",
         {"line 2, column size, value '2\x0b': holds a control character (code 11), which a report cannot "
          "hold; accepted: text without control characters"}},
        {"a,,,,\"u\t\"",
         {"line 2, column user, value 'u\t': holds a control character (code 9), which a report cannot "
          "hold; accepted: text without control characters"}},
        {"a,,,31/02/2018,",
         {"line 2, column date, value '31/02/2018': not a date; accepted: YYYY-MM-DD or dd/mm/yyyy"}},
        {"a,,,14/12/18,", {"line 2, column date, value '14/12/18': not a date; accepted: YYYY-MM-DD or dd/mm/yyyy"}},
        {" ,1,,,", {"line 2, column id, value ' ': the ID is empty; every report needs one"}},
        {"a<b,,,,",
         {"line 2, column id, value 'a<b': a report cannot hold '<' or '>' in its text; accepted: text "
          "without them"}},
        {"a,,,,x>y",
         {"line 2, column user, value 'x>y': a report cannot hold '<' or '>' in its text; accepted: text "
          "without them"}},
        {"\"a\tb\",,,,",
         {"line 2, column id, value 'a\tb': holds a control character (code 9), which a report cannot "
          "hold; accepted: text without control characters"}},
        {"\"a\nb\",,,,",
         {"line 2, column id, value 'a\nb': holds a control character (code 10), which a report "
          "cannot hold; accepted: text without control characters"}},
        {"caso \xe2\x82\xac,,,,",
         {"line 2, column id, value 'caso €': holds '€', a character a report cannot hold; "
          "accepted: the letters and signs of Latin-1 (Western European)"}},
        // A sheet saved as plain CSV on Windows: 0x92 is its apostrophe, which Latin-1 reads as a control.
        {"l\x92"
         "ala,,,,",
         {"line 2, column id, value 'l\xef\xbf\xbd"
          "ala': holds a Windows (cp1252) character, '\xe2\x80\x99' (byte "
          "0x92), which a report cannot hold: the sheet was saved as plain CSV; save it as \"CSV UTF-8\" and the "
          "import names the character as it is; accepted: the letters and signs of Latin-1 (Western European)"}},
        // A byte-order mark inside a field is a character, not one to drop: an ID of one alone is no ID.
        {"\xef\xbb\xbf,1,,,",
         {"line 2, column id, value '\xef\xbb\xbf': holds '\xef\xbb\xbf', a character a report "
          "cannot hold; accepted: the letters and signs of Latin-1 (Western European)"}},
        {QByteArray(500, 'x') + ",,,,",
         {"line 2, column id, value '" + QString(60, u'x') + "...': is 500 characters long; accepted: fewer than 500"}},
        {"a,9,N9,,",
         {"line 2, column size, value '9': not a code of this column; accepted: 1 = ≤1cm, 2 = 1.1-2cm, 3 = "
          "2.1-3cm, 4 = 3.1-7cm, 5 = >7cm (the code or its label, in any case)",
          "line 2, column path_n, value 'N9': not an item of the list nor a category of the stage table; "
          "accepted: ?, 0, 1, 2, 2a, 2b, 3, x, with or without the letter of its part (pN2, T2a, M0), or another "
          "category of the table without it (1mi, 1c1), in any case"}},
        {"a,1", {"line 2 has 2 fields, the header 5: a row cut short, or a line break inside an unquoted value?"}},
        {"a;b,1,,,,x", {"line 2 has 6 fields, more than the 5 of the header: a delimiter inside an unquoted value?"}},
    };
    for (const auto &c : cases) {
        const Imported result = import("id,size,path_n,date,user\n" + c.row + "\nok,1,,,\n");
        EXPECT_EQ(result.problems, c.problems) << c.row.constData();
        EXPECT_EQ(result.summary.invalid, 1) << c.row.constData();
        EXPECT_EQ(result.reports.size(), 1) << "the good row after it is read: " << c.row.constData();
    }
    // A value of 499 characters is one a report holds; a trailing empty field is no extra field.
    EXPECT_EQ(import("id,size\n" + QByteArray(499, 'x') + ",1,\n").summary.valid, 1);
    // Line numbers count the breaks inside quoted fields.
    EXPECT_EQ(import("id,notes,size\na,\"one\r\ntwo\rthree\nfour\",1\nb,,7\n").problems.value(0).left(20),
              "line 6, column size,");
}

TEST(CsvImport, FilesThatHoldNoCasesGetAClearMessage)
{
    const struct
    {
        QByteArray file;
        QString failure;
    } cases[] = {
        {"", "cases.csv is empty: there are no cases to import."},
        {"\xef\xbb\xbf\r\n\r\n", "cases.csv is empty: there are no cases to import."},
        {QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
         "cases.csv is not a text file (byte 9 is a NUL): save the sheet as CSV and import that."},
        {QByteArray("\xff\xfei\0d\0", 6), "cases.csv is UTF-16 text: save the sheet as CSV (UTF-8) and import that."},
        {"name,surname\nMario,Rossi\n",
         "cases.csv has no column of the data dictionary in its first line "
         "('name,surname'): the first line must name the columns (id, location, "
         "size, ...)."},
        {"location,size\n1,2\n", "cases.csv has no id column: every report needs its ID."},
        {"id,ID,size\n", "cases.csv names the column ID twice: which one holds the values?"},
        {"id,size\na,\"1\n", "cases.csv: the quoted field that starts on line 2 is not closed by the end of the file."},
        {"id,size\na,\"" + QByteArray(2 << 20, 'x'),
         "cases.csv: the row that starts on line 2 is longer than 1 MiB: a quote that is never closed?"},
    };
    for (const auto &c : cases) {
        const Imported result = import(c.file);
        EXPECT_EQ(result.failure, c.failure) << c.file.left(40).toPercentEncoding().constData();
        EXPECT_TRUE(result.reports.isEmpty());
    }
    const Imported headerOnly = import("id,size\r\n");
    EXPECT_TRUE(headerOnly.started);
    EXPECT_EQ(headerOnly.summary.rows, 0);
}

TEST(CsvImport, SummaryNamesColumnsChangesOfCaseAndDuplicatesOnce)
{
    const Imported result =
        import("ID,size,Comments,redcap_event_name,User\nCaso 1,1,,,Admin\ncaso 1,1,x,,user7\nB,2,,,ADMIN\nold,1,,,\n"
               "bad,9,,,\n",
               Language::English, ReportEntries{"<id_>old<end!>"});
    EXPECT_EQ(result.summary.valid, 4);
    EXPECT_EQ(result.notes,
              (QStringList{"Columns not in the data dictionary, left out: Comments, redcap_event_name.",
                           "Columns missing, left empty as in a report without them: location, pleural_contact, "
                           "histology, cea, hilar_nodes, ct, pet, tbna, ebus, mediastinoscopy, path_t, path_n, "
                           "path_m, version, date.",
                           "2 IDs hold capital letters; reports keep them in lower case (the first: 'Caso 1', line 2).",
                           "2 accounts hold capital letters; reports keep them in lower case (the first: 'Admin', "
                           "line 2).",
                           "2 rows repeat an ID given before, in the file or in the list; each counts as a report of "
                           "its own (the first: 'caso 1', line 3)."}));
    EXPECT_EQ(import("id,user\nA,B\na,x\n", Language::Italian).notes.mid(1),
              (QStringList{"1 ID contiene lettere maiuscole; i reperti lo conservano in minuscolo ('A', riga 2).",
                           "1 account contiene lettere maiuscole; i reperti lo conservano in minuscolo ('B', riga 2).",
                           "1 riga ripete un ID già presente, nel file o nell'elenco; conta come un reperto a sé ('a', "
                           "riga 3)."}));
}

TEST(CsvImport, MessagesFollowTheLanguage)
{
    const Imported result = import("id;posizione\ncaso;laterale\n", Language::Italian);
    EXPECT_EQ(result.problems,
              QStringList{"riga 2, colonna posizione, valore 'laterale': non è un codice di questa "
                          "colonna; si accettano: 1 = Peripheral / Periferico, 2 = Central / "
                          "Centrale (il codice o la sua etichetta, maiuscole o minuscole)"});
}

TEST(CsvImport, ValidRowsAreWholeReportsTheListReadsBack)
{
    const Imported result = import(tidyHeader + "\nCaso 17,2,3,1,2,1,1,2,1,1,3,1,2A,0,0,User7,v1.66,2018-12-14\n");
    ASSERT_EQ(result.reports.size(), 1);
    const QString text = QString::fromLatin1(result.reports.first());
    EXPECT_TRUE(checkReportCodes(text).ok()) << checkReportCodes(text).message().toStdString();
    EXPECT_EQ(readTag(text, QStringLiteral("id_")), "caso 17");
    EXPECT_EQ(readTag(text, QStringLiteral("c11_")), "2a");
    EXPECT_EQ(readTag(text, QStringLiteral("oggi")), "14/12/2018");
}
