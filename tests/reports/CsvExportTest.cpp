#include "reports/CsvExport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orbika;

namespace {

const QByteArray header = ";DB ORBIKA Project creato il ;14/12/2018\r\n"
                          ";\r\n"
                          ";ID;posizione;dimensioni;contatto pleurico;istologico;cea;n1;TC;PET-TC;TBNA;EUS;T;N;M;"
                          "mediastino;utente;versione software;data inserimento;Orbika%;\r\n";

const QByteArray workedExample = "<id_>caso 17<c01_>2<c02_>3<c03_>1<c04_>2<c05_>1<c06_>1<c07_>2<c08_>1<c09_>1<c10_>3"
                                 "<c11_>2a<c12_>0<c13_>0<c14_>1<user>user7<appv>v1.66<oggi>14/12/2018<end!>";

QList<QByteArray> rows(const QByteArray &csv)
{
    QList<QByteArray> lines = csv.split('\n');
    EXPECT_TRUE(lines.takeLast().isEmpty()) << "the last line ends with a break";
    for (QByteArray &line : lines) {
        EXPECT_TRUE(line.endsWith('\r'));
        line.chop(1);
    }
    return lines.mid(3);
}

} // namespace

TEST(ExportCsv, EmptyListGivesTheThreeHeaderLines)
{
    EXPECT_EQ(exportCsv({}, {}, "14/12/2018"), header);
}

TEST(ExportCsv, RowsHoldTheTagValuesAndTheEstimate)
{
    const QList<QByteArray> entries{
        workedExample,
        "<C01_> 2 <c02_>3<c04_>2<c05_>3<c07_>2<c08_>2<c10_>3<end!>", // the worked case of the calculator: 52
        QByteArray(1, '\x01'), // an entry that did not decode: all empty
        "<id_>Perch\xe9 \xa7<c11_>\xa7<c13_>X<c14_>9<end!>",
    };
    const QByteArray csv = exportCsv(entries, {}, "14/12/2018");
    EXPECT_TRUE(csv.startsWith(header));
    EXPECT_EQ(rows(csv),
              (QList<QByteArray>{
                  ";caso 17;2;3;1;2;1;1;2;1;1;3;2a;0;0;1;user7;v1.66;14/12/2018;20",
                  ";;2;3;;2;3;;2;2;;3;;;;;;;;52",
                  ";;;;;;;;;;;;;;;;;;;4",
                  ";perch\xe9 \xa7;;;;;;;;;;;\xa7;;x;9;;;;4",
              }));
}

TEST(ExportCsv, FieldsThatWouldShiftColumnsAreQuoted)
{
    const QList<QByteArray> entries{
        "<id_>a;b<c01_>2<end!>",
        "<id_>say \"hi\"<user>x;y\"z<end!>",
        "<id_>two\r\nlines<c01_>2<end!>",
        "<id_>plain, comma<c01_>2<end!>",
    };
    // Whole text: the quoted line break must not end the row.
    EXPECT_EQ(exportCsv(entries, {}, "14/12/2018"),
              header
                  + ";\"a;b\";2;;;;;;;;;;;;;;;;;8\r\n"
                    ";\"say \"\"hi\"\"\";;;;;;;;;;;;;;;\"x;y\"\"z\";;;4\r\n"
                    ";\"two\r\nlines\";2;;;;;;;;;;;;;;;;;8\r\n"
                    ";plain, comma;2;;;;;;;;;;;;;;;;;8\r\n");
}

// Reports come from every centre: a text that a spreadsheet would evaluate as a formula is marked as text with a
// leading apostrophe, inside the quotes when the field has them; a NUL is left out. The program's own numbers (the
// codes of a well-formed report, the estimate) never start with one of these characters and stay as they are.
TEST(ExportCsv, FieldsThatASpreadsheetWouldEvaluateAreMarkedAsText)
{
    const struct
    {
        QByteArray id;
        QByteArray field;
    } cases[] = {
        {"=1+1", "'=1+1"},
        {"=hyperlink(\"http://x\";\"y\")", "\"'=hyperlink(\"\"http://x\"\";\"\"y\"\")\""},
        {"+39 333", "'+39 333"},
        {"-12", "'-12"},
        {"@sum(a1:a9)", "'@sum(a1:a9)"},
        {"=a;b", "\"'=a;b\""},
        {"caso =1", "caso =1"},
        {"1-2", "1-2"},
        {"'quoted", "'quoted"},
        {QByteArray("ab\0cd", 5), "abcd"},
        {QByteArray("=1\0+1", 5), "'=1+1"},
        {QByteArray("x\0;y", 4), "\"x;y\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        const QByteArray entry = "<id_>" + c.id + "<c07_>2<end!>";
        EXPECT_EQ(rows(exportCsv({entry}, {}, "d")).at(0), ";" + c.field + ";;;;;;;2;;;;;;;;;;;10");
    }
    // Every text field of a report, not only the ID; the estimate is a number as before.
    EXPECT_EQ(rows(exportCsv({"<id_>a<c01_>-1<c11_>+2<c12_>=3<c13_>@4<user>-u<appv>=v<oggi>+d<end!>"}, {}, "d")).at(0),
              ";a;'-1;;;;;;;;;;'+2;'=3;'@4;;'-u;'=v;'+d;4");
}

// Every row starts from the default inputs: a tag missing from an entry never takes the value the entry before
// it had, however the entries are ordered.
TEST(ExportCsv, EachRowIsComputedFromTheDefaults)
{
    const QByteArray highCea = "<c01_>2<c02_>4<c04_>3<c05_>3<c07_>2<end!>";
    const QByteArray noCea = "<c01_>2<c02_>4<c04_>3<c07_>2<end!>";
    const auto lastField = [](const QByteArray &row) { return row.mid(row.lastIndexOf(';') + 1); };
    const QList<QByteArray> alone = rows(exportCsv({noCea, highCea}, {}, "d"));
    const QList<QByteArray> after = rows(exportCsv({highCea, noCea}, {}, "d"));
    EXPECT_EQ(lastField(alone.at(0)), "49");
    EXPECT_EQ(lastField(alone.at(1)), "56");
    EXPECT_EQ(lastField(after.at(0)), "56");
    EXPECT_EQ(lastField(after.at(1)), "49");
}

TEST(ExportCsv, UsesTheGivenAccuracies)
{
    TestAccuracies accuracies;
    accuracies.ct = {60, 80}; // a positive CT multiplies the odds by 3: 4 % becomes 11.1 %
    EXPECT_EQ(rows(exportCsv({"<c07_>2<end!>"}, {}, "d")).at(0), ";;;;;;;;2;;;;;;;;;;;10");
    EXPECT_EQ(rows(exportCsv({"<c07_>2<end!>"}, accuracies, "d")).at(0), ";;;;;;;;2;;;;;;;;;;;11");
}

TEST(SaveCsvFile, WritesTheBytesAndNamesTheFileOnFailure)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("export.csv");
    const QByteArray csv = exportCsv({workedExample}, {}, "14/12/2018");
    ASSERT_TRUE(saveCsvFile(path, csv).ok);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), csv);

    const FileSaveResult failed = saveCsvFile(path + "/inside.csv", csv);
    EXPECT_FALSE(failed.ok);
    EXPECT_TRUE(failed.message.contains(path + "/inside.csv")) << failed.message.toStdString();
}
