// Database files, the CSV export and the exchange of single reports, driven through the main window.

#include "AddressSpaceLimit.h"
#include "DatabaseTextReference.h"
#include "FileSizeLimit.h"
#include "GuiTestBase.h"
#include "base/ui/Dialogs.h"
#include "app/ui/MainWindow.h"
#include "reports/DatabaseFile.h"
#include "reports/ReportDatabase.h"
#include "reports/ReportText.h"
#include "reports/TextScrambler.h"
#include "reports/ui/ImportWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace orbika;
using namespace orbika::ui;
using orbika::testsupport::AddressSpaceLimit;
using orbika::testsupport::FileSizeLimit;
using orbika::testsupport::MainWindowTestBase;

namespace {

const QString Key = QStringLiteral("k3x9q1m7v0b5t2wz");

class ReportFilesTest : public MainWindowTestBase
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowTestBase::SetUp());
        signInAsUser7(Key.toLatin1());
    }

    void append(const QString &id)
    {
        child<QLineEdit>("edit_id")->setText(id);
        window->reportList()->appendCurrentReport();
    }
};

TEST_F(ReportFilesTest, SaveAndLoadBack)
{
    append(QStringLiteral("one"));
    click("SpeedButton4");
    append(QStringLiteral("two"));
    const QList<QByteArray> entries = window->workspace().reportList().entries().toList();
    const QString path = folder.filePath("db.eod");
    Dialogs::queueFile(path);
    window->reportList()->saveDatabaseFile();
    EXPECT_FALSE(window->workspace().reportList().isModified());
    EXPECT_EQ(read(path).size(), 2 * databaseText(entries).size() + 1);

    window->workspace().reportList().clear();
    window->workspace().reportList().setModified(true);
    Dialogs::queueConfirm(true); // to give up the unsaved work
    Dialogs::queueFile(path);
    window->reportList()->loadDatabaseFile();
    EXPECT_EQ(window->workspace().reportList().entries(), entries);
    EXPECT_FALSE(window->workspace().reportList().isModified());
    EXPECT_EQ(child<QLabel>("Label7")->text(), "Current DB contains 2 reports");
    // Loading resets the inputs.
    EXPECT_TRUE(child<QAbstractButton>("SpeedButton3")->isChecked());
    EXPECT_TRUE(child<QLineEdit>("edit_id")->text().isEmpty());

    // A cancelled dialog changes nothing.
    Dialogs::resetTestState();
    Dialogs::queueFile(std::nullopt);
    window->reportList()->saveDatabaseFile();
    EXPECT_TRUE(Dialogs::shown().isEmpty());
}

// Unsaved work is asked about before the file dialog; No leaves the list, the flag and the inputs as they were.
TEST_F(ReportFilesTest, LoadAsksBeforeReplacingUnsavedWork)
{
    const QString path = folder.filePath("saved.eod");
    ASSERT_TRUE(saveDatabaseFile(path, ReportEntries{"<id_>saved<end!>"}, Key.toLatin1()).ok);
    const struct
    {
        bool unsaved;
        bool answer;
        bool loads;
    } cases[] = {{true, false, false}, {true, true, true}, {false, false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "unsaved " << c.unsaved << ", answer " << c.answer);
        window->workspace().reportList().clear();
        append(QStringLiteral("local"));
        click("SpeedButton4");
        window->workspace().reportList().setModified(c.unsaved);
        const QList<QByteArray> before = window->workspace().reportList().entries().toList();
        Dialogs::resetTestState();
        Dialogs::queueConfirm(c.answer);
        Dialogs::queueFile(path); // taken only if the file dialog opens

        action("nnn4")->trigger();
        EXPECT_EQ(Dialogs::shown(),
                  c.unsaved ? QStringList{window->texts().text("txt_unsaved_replace")} : QStringList{});
        if (c.loads) {
            EXPECT_EQ(window->workspace().reportList().entries(), QList<QByteArray>{"<id_>saved<end!>"});
            EXPECT_FALSE(window->workspace().reportList().isModified());
            EXPECT_TRUE(child<QAbstractButton>("SpeedButton3")->isChecked());
        } else {
            EXPECT_EQ(window->workspace().reportList().entries(), before);
            EXPECT_TRUE(window->workspace().reportList().isModified());
            EXPECT_TRUE(child<QAbstractButton>("SpeedButton4")->isChecked());
            EXPECT_EQ(child<QLineEdit>("edit_id")->text(), "local");
        }
    }
}

// A file that cannot be loaded says so and leaves the list, the flag and the inputs as they were.
TEST_F(ReportFilesTest, FailedLoadChangesNothing)
{
    append(QStringLiteral("kept"));
    click("SpeedButton4");
    const QList<QByteArray> before = window->workspace().reportList().entries().toList();
    const QString odd = folder.filePath("odd.eod");
    write(odd, scramble("<id_>x<end!>\r\n", Key.toLatin1())->chopped(1));
    const QString other = folder.filePath("notes.txt");
    write(other, "<id_>x<end!>\r\n");
    // Files that are no report database: a picture renamed, an empty file, another installation's database.
    const QString picture = folder.filePath("picture.orb");
    write(picture, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    const QString empty = folder.filePath("empty.eod");
    write(empty, "");
    const QString foreign = folder.filePath("foreign.eod");
    write(foreign, *scramble("<id_>x<end!>\r\n", "zw2t5b0v7m1q9x3k"));
    const struct
    {
        QString path;
        QString says;
    } cases[] = {
        {odd, "does not decode"},
        {other, "*.eod"},
        {folder.filePath("missing.orb"), "cannot be read"},
        {picture, "it is not a report database (none of its lines holds a report's tags)"},
        {empty, "it is not a report database for this installation's key"},
        {foreign, "it is not a report database for this installation's key"},
    };
    for (const auto &[path, says] : cases) {
        SCOPED_TRACE(path.toStdString());
        Dialogs::resetTestState();
        EXPECT_FALSE(window->reportList()->loadDatabaseFile(path));
        ASSERT_EQ(Dialogs::shown().size(), 1);
        EXPECT_TRUE(Dialogs::shown().first().contains(QFileInfo(path).fileName()));
        EXPECT_TRUE(Dialogs::shown().first().contains(says)) << Dialogs::shown().first().toStdString();
        EXPECT_EQ(window->workspace().reportList().entries(), before);
        EXPECT_TRUE(window->workspace().reportList().isModified());
        EXPECT_TRUE(child<QAbstractButton>("SpeedButton4")->isChecked());
    }
}

// A database too large for the memory that is left: a message naming the file, and the list, the flag and the inputs
// as they were, where the allocation failure used to end the program and lose the unsaved list.
TEST_F(ReportFilesTest, LoadThatRunsOutOfMemoryChangesNothing)
{
    append(QStringLiteral("kept"));
    click("SpeedButton4");
    const QList<QByteArray> before = window->workspace().reportList().entries().toList();
    const QString path = folder.filePath("huge.eod");
    {
        QFile huge(path);
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(huge.resize(qint64(4) << 30)); // no byte of it on the disk
    }
    bool loaded = true;
    {
        const AddressSpaceLimit limit(256 << 20);
        if (!limit.active())
            GTEST_SKIP() << "no limit on the address space here (AddressSanitizer)";
        loaded = window->reportList()->loadDatabaseFile(path);
    }
    EXPECT_FALSE(loaded);
    ASSERT_EQ(Dialogs::shown().size(), 1);
    EXPECT_EQ(Dialogs::shown().first(), path + " cannot be loaded: there is not enough memory for it");
    EXPECT_EQ(window->workspace().reportList().entries(), before);
    EXPECT_TRUE(window->workspace().reportList().isModified());
    EXPECT_TRUE(child<QAbstractButton>("SpeedButton4")->isChecked());
}

// A disk that fills up during each of the window's saves: one message names the file and the reason, the earlier
// file is as it was, and the list and its unsaved flag are as before the attempt.
TEST_F(ReportFilesTest, FullDiskKeepsTheEarlierFileAndTheList)
{
    append(QStringLiteral("one"));
    append(QStringLiteral("two"));
    ASSERT_TRUE(window->workspace().reportList().isModified());
    const QList<QByteArray> entries = window->workspace().reportList().entries().toList();
    const struct
    {
        const char *name;
        void (ReportListPanel::*save)();
    } cases[] = {
        {"db.eod", qOverload<>(&ReportListPanel::saveDatabaseFile)},
        {"db.csv", &ReportListPanel::exportCsv},
        {"rep.txt", &ReportListPanel::saveReportTextFile},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(QString::fromLatin1(c.name));
        const QByteArray earlier = "kept whole\r\n";
        write(path, earlier);
        Dialogs::resetTestState();
        window->setStatus(QStringLiteral("before"));
        Dialogs::queueFile(path);
        {
            const FileSizeLimit full(16);
            ASSERT_TRUE(full.active());
            (window->reportList()->*c.save)();
        }
        ASSERT_EQ(Dialogs::shown().size(), 1) << Dialogs::shown().join('|').toStdString();
        EXPECT_TRUE(Dialogs::shown().first().contains(path)) << Dialogs::shown().first().toStdString();
        EXPECT_TRUE(Dialogs::shown().first().contains("File too large")) << Dialogs::shown().first().toStdString();
        EXPECT_EQ(read(path), earlier);
        EXPECT_EQ(QDir(folder.path())
                      .entryList({QStringLiteral("*") + c.name + QStringLiteral("*")}, QDir::Files | QDir::Hidden),
                  QStringList{c.name});
        EXPECT_EQ(window->workspace().reportList().entries(), entries);
        EXPECT_TRUE(window->workspace().reportList().isModified());
        EXPECT_EQ(window->status(), "before");
    }
}

TEST_F(ReportFilesTest, ExportLeavesTheCalculatorAlone)
{
    append(QStringLiteral("semi;colon"));
    click("SpeedButton16");
    child<QLineEdit>("edit_id")->setText(QStringLiteral("working on this"));
    const StagingInputs before = window->calculator().inputs();
    const double estimate = window->calculator().estimate();
    const QString path = folder.filePath("db.csv");
    Dialogs::queueFile(path);
    window->reportList()->exportCsv();
    const QList<QByteArray> lines = read(path).split('\n');
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith(";DB ORBIKA Project creato il ;"));
    EXPECT_TRUE(lines[3].startsWith(";\"semi;colon\";1;1;")) << lines[3].constData();
    EXPECT_EQ(window->calculator().inputs(), before);
    EXPECT_EQ(window->calculator().estimate(), estimate);
}

TEST_F(ReportFilesTest, CopyAndImportACode)
{
    click("SpeedButton4");
    child<QLineEdit>("edit_id")->setText(QString());
    window->reportList()->copyReportCode();
    EXPECT_EQ(window->status(), "Report sent to Clipboard.");
    const QString code = QGuiApplication::clipboard()->text();
    EXPECT_EQ(code, window->workspace().reports().currentReportCode());
    EXPECT_TRUE(reportCodeText(code, Key.toLatin1()).value_or(QString()).startsWith("<id_><c01_>2"));

    // Pasted with line breaks and blanks, as mail programs do: it loads.
    window->resetInputs();
    QString pasted;
    for (qsizetype i = 0; i < code.size(); i += 7)
        pasted += code.mid(i, 7) + QStringLiteral(" \n");
    const auto answer = [](bool ok) {
        QTimer::singleShot(0, [ok] {
            if (auto *dialog = qobject_cast<ImportWindow *>(QApplication::activeModalWidget()))
                QTest::mouseClick(dialog->findChild<QAbstractButton *>(ok ? "Button2" : "Button3"), Qt::LeftButton);
        });
    };
    window->reportList()->importWindow()->setCode(pasted);
    answer(true);
    window->reportList()->importReportCode();
    EXPECT_EQ(window->status(), "Valid report loaded.");
    EXPECT_TRUE(child<QAbstractButton>("SpeedButton4")->isChecked());
    EXPECT_EQ(window->workspace().reportList().count(), 0);
    EXPECT_FALSE(window->workspace().reportList().isModified());
    // The dialog keeps its text for the next time.
    EXPECT_EQ(window->reportList()->importWindow()->code(), pasted);

    // One symbol cut: invalid, and the inputs stay.
    window->resetInputs();
    window->reportList()->importWindow()->setCode(code.left(code.size() - 1));
    answer(true);
    window->reportList()->importReportCode();
    EXPECT_EQ(window->status(), "Invalid code. Check your paste and copy.");
    EXPECT_TRUE(window->workspace().reports().currentReportCode().isEmpty());
    EXPECT_TRUE(child<QAbstractButton>("SpeedButton3")->isChecked());

    // Cancelled: nothing changes.
    window->setStatus(QStringLiteral("before"));
    window->reportList()->importWindow()->setCode(code);
    answer(false);
    window->reportList()->importReportCode();
    EXPECT_EQ(window->status(), "before");
    EXPECT_TRUE(child<QAbstractButton>("SpeedButton3")->isChecked());
}

TEST_F(ReportFilesTest, SaveCodeAsTextFile)
{
    child<QLineEdit>("edit_id")->setText(QStringLiteral(" Caso 17"));
    const QString path = folder.filePath("rep.txt");
    Dialogs::queueFile(path);
    window->reportList()->saveReportTextFile();
    EXPECT_EQ(Dialogs::lastProposedFile(), "rep_ caso 17"); // lower-cased, blanks kept
    EXPECT_EQ(window->status(), "Report saved as text-file");
    const QByteArray saved = read(path);
    EXPECT_EQ(saved, window->workspace().reports().currentReportCode().toLatin1());
    EXPECT_FALSE(saved.endsWith('\n'));
    EXPECT_TRUE(unscramble(saved, Key.toLatin1()).value_or(QByteArray()).startsWith("<id_>caso 17<"));
}

// The save dialog starts where the last save succeeded: a save into a folder that is not there is not remembered.
TEST_F(ReportFilesTest, OnlyASuccessfulSaveIsRemembered)
{
    const QString dialog = QStringLiteral("SaveTextFileDialog1");
    child<QLineEdit>("edit_id")->setText(QStringLiteral("2024/17"));
    const QString good = folder.filePath("rep.txt");
    Dialogs::queueFile(good);
    window->reportList()->saveReportTextFile();
    EXPECT_EQ(Dialogs::lastProposedFile(), "rep_2024-17");
    EXPECT_EQ(Dialogs::rememberedFile(dialog), good);

    window->setStatus(QString());
    Dialogs::queueFile(folder.filePath("rep_2024/17.txt"));
    window->reportList()->saveReportTextFile();
    EXPECT_EQ(Dialogs::shown().size(), 1); // the error
    EXPECT_TRUE(window->status().isEmpty());
    EXPECT_EQ(Dialogs::rememberedFile(dialog), good);

    // The same for the database file and the CSV export.
    append(QStringLiteral("one"));
    for (auto [name, save] : {std::pair{"SaveDialog1", qOverload<>(&ReportListPanel::saveDatabaseFile)},
                              std::pair{"saveCSV", &ReportListPanel::exportCsv}}) {
        Dialogs::queueFile(folder.filePath("missing/db.file"));
        (window->reportList()->*save)();
        EXPECT_TRUE(Dialogs::rememberedFile(QString::fromLatin1(name)).isEmpty()) << name;
        Dialogs::queueFile(folder.filePath("db.file"));
        (window->reportList()->*save)();
        EXPECT_EQ(Dialogs::rememberedFile(QString::fromLatin1(name)), folder.filePath("db.file")) << name;
    }
}

} // namespace
