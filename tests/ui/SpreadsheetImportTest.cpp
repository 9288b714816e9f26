// Cases brought in from a spreadsheet and the tidy export, driven through the main window's Database menu.

#include "GuiTestBase.h"
#include "app/ui/MainWindow.h"
#include "base/ui/Dialogs.h"
#include "reports/ReportDatabase.h"
#include "reports/ReportText.h"
#include "reports/TidyCsv.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace orbika;
using namespace orbika::ui;
using orbika::testsupport::MainWindowTestBase;

namespace {

const QString Key = QStringLiteral("k3x9q1m7v0b5t2wz");

class SpreadsheetImportTest : public MainWindowTestBase
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowTestBase::SetUp());
        signInAsUser7(Key.toLatin1());
        Dialogs::resetTestState();
    }

    void importFile(const QString &path)
    {
        Dialogs::queueFile(path);
        action("nnn9")->trigger();
    }
};

} // namespace

TEST_F(SpreadsheetImportTest, AppendsTheCasesSetsTheUnsavedFlagAndExportsThemBackAsTheyCame)
{
    child<QLineEdit>("edit_id")->setText(QStringLiteral("caso 1"));
    window->reportList()->appendCurrentReport();
    window->workspace().reportList().setModified(false);
    const QList<QByteArray> reports{
        "<id_>caso 1<c01_>2<c02_>3<c03_>1<c04_>2<c05_>1<c06_>1<c07_>2<c08_>1<c09_>1<c10_>3<c11_>2a<c12_>0<c13_>0"
        "<c14_>1<user>user7<appv>v1.66<oggi>14/12/2018<end!>",
        "<id_>perch\xe9, \"x\"<c01_>1<c02_>5<c03_><c04_><c05_>3<c06_>2<c07_><c08_><c09_><c10_><c11_>x<c12_>2a<c13_>?"
        "<c14_>2<user>admin<appv>v1.66<oggi>04/01/2027<end!>"};
    const QString input = folder.filePath("cases.csv");
    write(input, exportTidyCsv(ReportEntries::fromList(reports), {}));

    importFile(input);
    EXPECT_EQ(window->workspace().reportList().count(), 3);
    EXPECT_TRUE(window->workspace().reportList().isModified());
    EXPECT_EQ(Dialogs::shown(),
              QStringList{"2 reports appended to the list.\n\r"
                          "1 row repeats an ID given before, in the file or in the list; it counts as a report of its "
                          "own ('caso 1', line 2)."});

    // The list without its first report, exported, is the file that came in.
    window->workspace().reportList().remove(0);
    const QString output = folder.filePath("back.csv");
    Dialogs::queueFile(output);
    action("nnn8")->trigger();
    EXPECT_EQ(read(output).toStdString(), read(input).toStdString());
}

TEST_F(SpreadsheetImportTest, RowsWithErrorsAreNamedAndOnlyTheValidOnesGoInWhenTheUserSaysSo)
{
    const QString input = folder.filePath("cases.csv");
    write(input, "id;posizione;size\ncaso 1;centrale;1\ncaso 2;laterale;9\ncaso 3;Periferico;2\n");
    const QString rejects = folder.filePath("cases.rejects.csv");

    Dialogs::queueConfirm(false);
    importFile(input);
    EXPECT_EQ(window->workspace().reportList().count(), 0);
    EXPECT_FALSE(window->workspace().reportList().isModified());
    EXPECT_FALSE(QFile::exists(rejects));
    const QStringList asked = Dialogs::shown();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().toStdString(),
              ("1 of the 3 rows of cases.csv has errors:\n\r\n\r"
               "line 3, column posizione, value 'laterale': not a code of this column; accepted: 1 = Peripheral / "
               "Periferico, 2 = Central / Centrale (the code or its label, in any case)\n\r"
               "line 3, column size, value '9': not a code of this column; accepted: 1 = ≤1cm, 2 = 1.1-2cm, 3 = "
               "2.1-3cm, 4 = 3.1-7cm, 5 = >7cm (the code or its label, in any case)\n\r\n\r"
               "Import the 2 valid rows? The others go to "
               + QDir::toNativeSeparators(rejects) + ", with the reason of each.")
                  .toStdString());

    Dialogs::resetTestState();
    Dialogs::queueConfirm(true);
    importFile(input);
    ASSERT_EQ(window->workspace().reportList().count(), 2);
    EXPECT_EQ(readTag(QString::fromLatin1(window->workspace().reportList().entry(1)), QStringLiteral("c01_")), "1");
    EXPECT_TRUE(window->workspace().reportList().isModified());
    EXPECT_TRUE(read(rejects).startsWith("id,posizione,size,reason\r\ncaso 2,laterale,9,\"line 3, column posizione"));
    EXPECT_TRUE(Dialogs::shown().last().startsWith("2 reports appended to the list.\n\rThe rows with errors are in "));
}

// A file of thousands of bad rows: the question fits a screen, and the rejects file, written a block at a time,
// holds every one of them.
TEST_F(SpreadsheetImportTest, ManyBadRowsAreCountedInTheQuestionAndAllGoToTheRejects)
{
    QByteArray file = "id,size\nok,1\n";
    for (int i = 0; i < 10000; ++i)
        file += "bad " + QByteArray::number(i) + ",9\n";
    const QString input = folder.filePath("many.csv");
    write(input, file);
    Dialogs::queueConfirm(true);
    importFile(input);
    ASSERT_EQ(Dialogs::shown().size(), 2); // the question, then what was appended
    const QString question = Dialogs::shown().first();
    EXPECT_EQ(question.count(QStringLiteral("line ")), 5);
    EXPECT_TRUE(question.contains("... and 9995 more.")) << question.toStdString();
    EXPECT_EQ(window->workspace().reportList().count(), 1);
    const QByteArray rejects = read(folder.filePath("many.rejects.csv"));
    EXPECT_EQ(rejects.count("\r\n"), 10001);
    EXPECT_TRUE(rejects.startsWith("id,size,reason\r\nbad 0,9,\"line 3,"));
    EXPECT_TRUE(rejects.contains("\r\nbad 9999,9,\"line 10002,"));
}

TEST_F(SpreadsheetImportTest, AFileThatCannotBeImportedAppendsNothingInEitherLanguage)
{
    const QString picture = folder.filePath("picture.csv");
    write(picture, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    const QString allBad = folder.filePath("bad.csv");
    write(allBad, "id,size\na,7\n");
    // A pipe whose writer never comes would freeze the window in its opening.
    const QString pipe = folder.filePath("pipe.csv");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    importFile(picture);
    importFile(allBad);
    window->applyLanguage(Language::Italian);
    importFile(allBad);
    importFile(pipe);
    EXPECT_EQ(window->workspace().reportList().count(), 0);
    EXPECT_FALSE(window->workspace().reportList().isModified());
    EXPECT_EQ(Dialogs::shown(),
              (QStringList{"picture.csv is not a text file (byte 9 is a NUL): save the sheet as CSV and import that.",
                           "Nothing imported: every row of bad.csv has errors:\n\r\n\r"
                           "line 2, column size, value '7': not a code of this column; accepted: 1 = ≤1cm, 2 = "
                           "1.1-2cm, 3 = 2.1-3cm, 4 = 3.1-7cm, 5 = >7cm (the code or its label, in any case)",
                           "Nulla importato: ogni riga di bad.csv contiene errori:\n\r\n\r"
                           "riga 2, colonna size, valore '7': non è un codice di questa colonna; si accettano: 1 = "
                           "≤1cm, 2 = 1.1-2cm, 3 = 2.1-3cm, 4 = 3.1-7cm, 5 = >7cm (il codice o la sua etichetta, "
                           "maiuscole o minuscole)",
                           "Impossibile leggere " + QDir::toNativeSeparators(pipe)
                               + ": non è un file (è una cartella, un dispositivo o una pipe)"}));
    EXPECT_EQ(action("nnn9")->text(), "Importa casi da un foglio di calcolo (CSV)...");
}
