// The interface in Italian throughout: the program's own messages beyond the original table (the splash's texts,
// the installation's problems, file and settings errors) and Qt's own buttons and dialogs, which follow the
// language wherever it is chosen or switched.

#include "FileSizeLimit.h"
#include "GuiTestBase.h"
#include "base/ui/Dialogs.h"
#include "app/LocalSettings.h"
#include "app/ui/MainWindow.h"
#include "app/ui/QtTranslations.h"
#include "app/ui/SettingsWindow.h"
#include "app/ui/Shell.h"
#include "app/ui/Splash.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace orbika;
using namespace orbika::ui;
using orbika::testsupport::FileSizeLimit;
using orbika::testsupport::ShellTestBase;

namespace {

const QString Key = QStringLiteral("k3x9q1m7v0b5t2wz");

// The texts of a message box's standard buttons, as the box shows them.
QStringList buttonTexts(const QMessageBox &box)
{
    QStringList texts;
    for (QMessageBox::StandardButton which : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Ok, QMessageBox::Cancel})
        texts << box.button(which)->text();
    return texts;
}

const QStringList EnglishButtons{"&Yes", "&No", "OK", "Cancel"};
const QStringList ItalianButtons{"&Sì", "&No", "OK", "Annulla"};

class InterfaceLanguageTest : public ShellTestBase
{
protected:
    void TearDown() override
    {
        shell.reset();
        setQtTranslationsFolder(QString());
        useQtTexts(Language::English);
        ShellTestBase::TearDown();
    }

    // A program started on an installation without accounts.
    void startShell(Installation installation = {})
    {
        makeShell(shellSetup(std::move(installation))).start();
        QCoreApplication::processEvents();
    }
};

// Qt's standard buttons are in the language of the interface: the splash's choice until the main window applies
// one, then the main window's, switched by its menu; a box on the screen changes with it.
TEST_F(InterfaceLanguageTest, QtButtonsFollowTheLanguage)
{
    startShell();
    QMessageBox box(QMessageBox::Question, QStringLiteral("O.R.B.I.k.a. Project"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(buttonTexts(box), ItalianButtons) << "the splash starts on Italiano";

    MainWindow *main = shell->mainWindow();
    shell->splash()->languageBox()->setCurrentIndex(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(buttonTexts(box), EnglishButtons);
    // Qt's texts alone: the program's windows keep the captions they were built with until a language is applied.
    EXPECT_EQ(main->findChild<QLabel *>(QStringLiteral("Label10"))->text(), "MEDIASTINOSCOPIA (o VATS)");
    EXPECT_EQ(shell->settingsWindow()->windowTitle(), "Impostazioni");
    shell->splash()->languageBox()->setCurrentIndex(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(buttonTexts(box), ItalianButtons);

    main->findChild<QAction *>(QStringLiteral("English1"))->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(buttonTexts(box), EnglishButtons);
    // Once the main window has a language, the splash's box no longer decides.
    shell->splash()->languageBox()->setCurrentIndex(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(buttonTexts(box), EnglishButtons);
    main->findChild<QAction *>(QStringLiteral("Italiano1"))->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(buttonTexts(box), ItalianButtons);

    // Qt's dialogs too: the sign-in prompt's buttons.
    QInputDialog input;
    input.setTextEchoMode(QLineEdit::Password);
    input.show();
    const auto *buttons = input.findChild<QDialogButtonBox *>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), "Annulla");
}

// Without Qt's translation the program runs on, with Qt's English texts.
TEST_F(InterfaceLanguageTest, MissingQtTranslationLeavesEnglishButtons)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    setQtTranslationsFolder(empty.path());
    startShell();
    shell->mainWindow()->applyLanguage(Language::Italian);
    EXPECT_EQ(qtTextsLanguage(), Language::English);
    QMessageBox box(QMessageBox::Question, QString(), QString(),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(buttonTexts(box), EnglishButtons);
    EXPECT_EQ(shell->mainWindow()->findChild<QLabel *>(QStringLiteral("Label10"))->text(), "MEDIASTINOSCOPIA (o VATS)");
}

// The splash's tagline and the reason "Password" is disabled follow its language box at once; so does the
// installation's problem, shown at start in the splash's language.
TEST_F(InterfaceLanguageTest, SplashTextsAndTheInstallationProblem)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    const Installation none = loadInstallation({empty.path()});
    startShell(none);
    Splash *splash = shell->splash();
    const auto *tagline = splash->findChild<QLabel *>(QStringLiteral("lbl_tagline"));
    const auto *password = splash->findChild<QPushButton *>(QStringLiteral("Button2"));
    ASSERT_TRUE(tagline && password);
    EXPECT_FALSE(password->isEnabled());
    EXPECT_EQ(tagline->text(), "Stadiazione mediastinica del tumore del polmone");
    EXPECT_EQ(password->toolTip(), "Nessun account è configurato per questa installazione.");
    ASSERT_EQ(Dialogs::shown().size(), 1);
    EXPECT_TRUE(Dialogs::shown().first().startsWith(
        "Non è stata trovata la configurazione dell'installazione (cercata in " + empty.filePath("orbika.ini")))
        << Dialogs::shown().first().toStdString();

    splash->languageBox()->setCurrentIndex(1);
    EXPECT_EQ(tagline->text(), "Mediastinal staging of lung cancer");
    EXPECT_EQ(password->toolTip(), "No accounts are configured for this installation.");
}

// The main window's messages about files and settings, in Italian: each names the file and, where the system gave
// one, its reason.
TEST_F(InterfaceLanguageTest, FileAndSettingsMessagesInItalian)
{
    auto window = std::make_unique<MainWindow>();
    window->workspace().setScramblerKey(Key.toLatin1());
    window->workspace().reports().account().name = QStringLiteral("User7");
    window->applyLanguage(Language::Italian);
    window->findChild<QLineEdit *>(QStringLiteral("edit_id"))->setText(QStringLiteral("one"));
    window->reportList()->appendCurrentReport();

    const QString odd = folder.filePath(QStringLiteral("odd.eod"));
    write(odd, "not a database of ours");
    const QString notes = folder.filePath(QStringLiteral("notes.txt"));
    write(notes, "<id_>x<end!>\r\n");
    const QString missing = folder.filePath(QStringLiteral("missing.orb"));
    const QString greek = QStringLiteral(ORBIKA_TEST_DATA "/Utf8MarkGreekId.orb");
    const QString saved = folder.filePath(QStringLiteral("saved"));
    const QString settingsFolder = folder.filePath(QStringLiteral("settings-folder"));
    QDir(folder.path()).mkdir(QStringLiteral("settings-folder"));
    const QString emptyEod = folder.filePath(QStringLiteral("empty.eod"));
    write(emptyEod, "");
    const QString letter = folder.filePath(QStringLiteral("letter.orb"));
    write(letter, "Dear colleague,\r\nthe reports follow.\r\n");
    const QString hugeSettings = folder.filePath(QStringLiteral("huge.nfo"));
    write(hugeSettings, QByteArray(MaxSettingsFileSize + 1, '1'));

    const auto fill = [](int bytes, std::function<void()> action) {
        return [bytes, action] {
            const FileSizeLimit full(bytes);
            ASSERT_TRUE(full.active());
            action();
        };
    };
    const auto settingsFrom = [&window](const QString &path) {
        return [&window, path] {
            window->setSettingsPath(path);
            window->loadLocalSettings();
        };
    };
    const struct
    {
        const char *what;
        std::function<void()> action;
        QString shown; // the start of the message
    } cases[] = {
        {"load, no such file", [&] { window->reportList()->loadDatabaseFile(missing); },
         "Impossibile leggere " + missing + ": "},
        {"load, not a database name", [&] { window->reportList()->loadDatabaseFile(notes); },
         "Impossibile caricare " + notes + ": un file di database ha l'estensione .eod (criptato) o .orb (aperto)"},
        {"load, not this installation's", [&] { window->reportList()->loadDatabaseFile(odd); },
         "Impossibile caricare " + odd + ": non è un database criptato di questa installazione"},
        {"load, no report database for the key", [&] { window->reportList()->loadDatabaseFile(emptyEod); },
         "Impossibile caricare " + emptyEod + ": non è un database di report per la chiave di questa installazione"},
        {"load, an open file without a report", [&] { window->reportList()->loadDatabaseFile(letter); },
         "Impossibile caricare " + letter + ": non è un database di report (nessuna sua riga"},
        {"load, characters read as '?'", [&] { window->reportList()->loadDatabaseFile(greek); },
         greek + ": caratteri non ammessi in un reperto, letti come '?': "},
        {"save, disk full",
         fill(8,
              [&] {
                  Dialogs::queueFile(saved + ".eod");
                  window->reportList()->saveDatabaseFile();
              }),
         "Impossibile salvare " + saved + ".eod: "},
        {"export, disk full",
         fill(8,
              [&] {
                  Dialogs::queueFile(saved + ".csv");
                  window->reportList()->exportCsv();
              }),
         "Impossibile salvare " + saved + ".csv: "},
        {"report text file, disk full",
         fill(8,
              [&] {
                  Dialogs::queueFile(saved + ".txt");
                  window->reportList()->saveReportTextFile();
              }),
         "Impossibile salvare " + saved + ".txt: "},
        {"settings, a value that is not a number",
         settingsFrom(QStringLiteral(ORBIKA_TEST_DATA "/NonNumberSettings.nfo")),
         "Il file delle impostazioni locali " ORBIKA_TEST_DATA "/NonNumberSettings.nfo contiene un valore non "
         "leggibile alla riga 7"},
        {"settings, a proxy password that cannot be opened",
         settingsFrom(QStringLiteral(ORBIKA_TEST_DATA "/LostKeySettings.nfo")),
         "Non è possibile recuperare la password del proxy salvata in " ORBIKA_TEST_DATA "/LostKeySettings.nfo"},
        {"settings, larger than a settings file", settingsFrom(hugeSettings),
         "Il file delle impostazioni locali " + hugeSettings + " contiene più di 64 KiB"},
        {"settings, not a file", settingsFrom(settingsFolder),
         "Impossibile leggere il file delle impostazioni locali " + settingsFolder + " ("},
        {"Test res, not a number",
         [&] {
             Dialogs::queueInput(QStringLiteral("abc"));
             window->testResult();
         },
         "'abc' non è un numero intero valido."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Dialogs::resetTestState();
        c.action();
        // One message (after the prompt of "Test res").
        ASSERT_FALSE(Dialogs::shown().isEmpty());
        EXPECT_TRUE(Dialogs::shown().last().startsWith(c.shown)) << Dialogs::shown().join('|').toStdString();
    }

    // The installation's key is not valid: neither a save nor a load of a scrambled file can go on.
    window->workspace().setScramblerKey("short");
    Dialogs::resetTestState();
    Dialogs::queueFile(saved + ".eod");
    window->reportList()->saveDatabaseFile();
    window->reportList()->loadDatabaseFile(odd);
    EXPECT_EQ(Dialogs::shown(),
              QStringList({saved + ".eod: la chiave di codifica dell'installazione non è valida",
                           odd + ": la chiave di codifica dell'installazione non è valida"}));
}

// The settings window's own save, in Italian and, after a switch, in English.
TEST_F(InterfaceLanguageTest, SettingsSaveFailureInEitherLanguage)
{
    SettingsWindow settings;
    const QString path = folder.filePath(QStringLiteral("settaggi.nfo"));
    settings.setSettingsPath(path);
    settings.setProxyKeyFolder(folder.filePath(QStringLiteral("keys")));
    const struct
    {
        Language language;
        QString shown;
    } cases[] = {
        {Language::Italian, "Impossibile salvare le impostazioni locali in " + path + ": "},
        {Language::English, "The local settings cannot be saved to " + path + ": "},
    };
    for (const auto &c : cases) {
        settings.applyLanguage(c.language);
        Dialogs::resetTestState();
        {
            const FileSizeLimit full(4);
            ASSERT_TRUE(full.active());
            settings.findChild<QPushButton *>(QStringLiteral("Button2"))->click();
        }
        ASSERT_EQ(Dialogs::shown().size(), 1);
        EXPECT_TRUE(Dialogs::shown().first().startsWith(c.shown)) << Dialogs::shown().first().toStdString();
    }
}

} // namespace
