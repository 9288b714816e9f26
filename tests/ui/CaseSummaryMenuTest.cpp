// Run > Save case summary as PDF... and Run > Print case summary... (Ctrl+P) in the main window: for a guest and a
// signed-in user, in both languages, the page says what the window shows, in the window's own words.

#include "GuiTestBase.h"
#include "PdfText.h"
#include "app/Session.h"
#include "app/ui/CaseSummaryCommands.h"
#include "base/ui/Dialogs.h"
#include "reports/CaseSummary.h"
#include "reports/ReportText.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPrinter>
#include <QTest>

using namespace orbika;
using namespace orbika::testsupport;
using orbika::ui::Dialogs;

namespace {

const QString Key = "k3x9q1m7v0b5t2wz";

class CaseSummaryMenuTest : public MainWindowTestBase
{
protected:
    void TearDown() override
    {
        ui::setPrintDialogAnswer({});
        MainWindowTestBase::TearDown();
    }

    void enter(const char *report)
    {
        StagingInputs inputs;
        loadReportText(QString::fromUtf8(report), inputs);
        window->calculator().setInputs(inputs);
        window->calculator().recompute();
    }

    // What the window shows of the case: each chosen option it shows as it names itself ("CT: pos"), the square's
    // figure, the result's title and comment.
    QStringList shownTexts() const
    {
        QStringList shown;
        for (const QAbstractButton *option : window->findChildren<QAbstractButton *>()) {
            if (option->property("role").toString() == "option" && option->isChecked()
                && option->isVisibleTo(window.get()))
                shown << option->accessibleName();
        }
        EXPECT_EQ(shown.size(), GroupCount - (window->staging()->mediastinoscopyVisible() ? 0 : 1));
        for (const char *name : {"Label1", "lbl_titolo", "lbl_testo"}) {
            const QString text = child<QLabel>(name)->text();
            if (!text.isEmpty())
                shown << text;
        }
        return shown;
    }
};

} // namespace

TEST_F(CaseSummaryMenuTest, PdfAndPrintShowWhatTheWindowShowsForEveryRoleAndLanguage)
{
    const struct
    {
        UserRole role;
        Language language;
        const char *report;
    } cases[] = {
        {UserRole::Guest, Language::English, "<id_>g1<c02_>2<c09_>3<end!>"},
        {UserRole::Guest, Language::Italian, "<id_>g2<c01_>2<c02_>3<c07_>2<end!>"},
        {UserRole::User, Language::English, "<id_>u1<c01_>2<c02_>3<c04_>2<c05_>3<c07_>2<c08_>2<c10_>3<end!>"},
        {UserRole::User, Language::Italian, "<id_>Letto 4<c02_>2<c09_>3<c14_>2<c11_>1a<c12_>0<end!>"},
    };
    for (const auto &c : cases) {
        SetUp();
        // Shown first: its first activation takes the splash's language.
        showActivated();
        const bool user = c.role == UserRole::User;
        if (user) {
            signInAsUser7(Key.toLatin1());
            window->applyRole(roleConfiguration(UserRole::User, "User7"));
        } else {
            window->applyRole(roleConfiguration(UserRole::Guest));
        }
        window->applyLanguage(c.language);
        enter(c.report);
        const QString name = QString::fromLatin1(c.report).section('<', 1, 1);

        QAction *pdf = action("summary_pdf");
        ASSERT_TRUE(pdf->isEnabled() && pdf->isVisible()) << name.toStdString();
        const QString path = folder.filePath("saved.pdf");
        Dialogs::queueFile(path);
        pdf->trigger();
        EXPECT_EQ(Dialogs::lastProposedFile(), caseSummaryFileName(window->calculator().inputs().id));
        ASSERT_TRUE(QFile::exists(path)) << Dialogs::shown().join('\n').toStdString();
        EXPECT_EQ(window->status(),
                  c.language == Language::English ? "Case summary saved as PDF"
                                                  : "Riepilogo del caso salvato come PDF");
        const QString text = pdfFileText(path);
        for (const QString &shown : shownTexts())
            EXPECT_TRUE(text.contains(shown))
                << name.toStdString() << ": '" << shown.toStdString() << "' in " << text.toStdString();
        EXPECT_EQ(text.contains("User7"), user) << text.toStdString();
        // A guest's window has no mediastinoscopy/VATS group, nor then the page; an empty TNM box shows nothing.
        EXPECT_EQ(text.contains(groupCaption(Group::MediastinoscopyResult, c.language)), user) << text.toStdString();
        for (const char *box : {"cb_t", "cb_n", "cb_m"}) {
            if (child<QComboBox>(box)->currentText().isEmpty()) {
                EXPECT_FALSE(text.contains(QRegularExpression(QString(" p%1[^ ]* ").arg(QChar(box[3]).toUpper()))))
                    << box << " in " << text.toStdString();
            }
        }
        EXPECT_FALSE(text.contains(Key));
        EXPECT_FALSE(text.contains(folder.path()));

        // Ctrl+P prints the same page through the print dialog, answered here with a PDF printer.
        const QString printed = folder.filePath("printed.pdf");
        int asked = 0;
        ui::setPrintDialogAnswer([&](QPrinter &printer, QWidget *) {
            ++asked;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printed);
            return true;
        });
        QTest::keyClick(window.get(), Qt::Key_P, Qt::ControlModifier);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(window->status(),
                  c.language == Language::English ? "Case summary sent to the printer"
                                                  : "Riepilogo del caso inviato alla stampante");
        const QString printedText = pdfFileText(printed);
        const auto fromId = [](const QString &t) { return t.mid(t.indexOf(u':', t.indexOf(" v1.66 "))); };
        EXPECT_EQ(fromId(printedText), fromId(text));

        QFile::remove(path);
        QFile::remove(printed);
    }
}

TEST_F(CaseSummaryMenuTest, PageShowsTheResultTheWindowShowsNotARecomputation)
{
    showActivated();
    window->applyRole(roleConfiguration(UserRole::Admin, "Admin"));
    window->applyLanguage(Language::English);
    const auto savedText = [this] {
        const QString path = folder.filePath("saved.pdf");
        Dialogs::queueFile(path);
        action("summary_pdf")->trigger();
        const QString text = pdfFileText(path);
        QFile::remove(path);
        return text;
    };

    // Just opened, before any estimate: the square's 4 % and no title or comment yet.
    ASSERT_EQ(child<QLabel>("lbl_titolo")->text(), "");
    ASSERT_EQ(child<QLabel>("lbl_testo")->text(), "");
    const QString opened = savedText();
    EXPECT_TRUE(opened.contains("4% Square: green, below the 8% surgery threshold The estimate step by step"))
        << opened.toStdString();

    // "Test res" shows a value of its own, which the page must not work out again.
    Dialogs::queueInput("50");
    action("test_res_menu")->trigger();
    ASSERT_EQ(child<QLabel>("Label1")->text(), "50%");
    const QString tested = savedText();
    for (const QString &shown : shownTexts())
        EXPECT_TRUE(tested.contains(shown)) << shown.toStdString() << " in " << tested.toStdString();
    EXPECT_TRUE(tested.contains("50% Square: red, 11% or more Surgery threshold not reached")) << tested.toStdString();
    EXPECT_FALSE(tested.contains("4%")) << tested.toStdString();
    EXPECT_FALSE(tested.contains("threshold satisfied")) << tested.toStdString();
}

TEST_F(CaseSummaryMenuTest, CancelledOrFailedLeavesNothingBehind)
{
    window->applyLanguage(Language::English);
    enter("<id_>a/b<c07_>2<end!>");
    const QString before = window->status();

    Dialogs::queueFile(std::nullopt);
    action("summary_pdf")->trigger();
    EXPECT_EQ(Dialogs::lastProposedFile(), "summary_a-b.pdf");
    ui::setPrintDialogAnswer([](QPrinter &, QWidget *) { return false; });
    action("summary_print")->trigger();
    EXPECT_EQ(window->status(), before);
    EXPECT_TRUE(Dialogs::shown().isEmpty()) << Dialogs::shown().join('\n').toStdString();

    const QString missing = folder.filePath("gone/summary.pdf");
    Dialogs::queueFile(missing);
    action("summary_pdf")->trigger();
    ASSERT_EQ(Dialogs::shown().size(), 1);
    EXPECT_TRUE(Dialogs::shown().first().contains(QDir::toNativeSeparators(missing)))
        << Dialogs::shown().first().toStdString();
    EXPECT_EQ(window->status(), before);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}
