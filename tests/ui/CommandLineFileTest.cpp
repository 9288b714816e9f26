// `orbika FILE.eod`: the command line, and the report database it names going into the list of the first session
// that has one, while a guest is told to sign in.

#include "DatabaseTextReference.h"
#include "GuiTestBase.h"
#include "app/ProgramArguments.h"
#include "base/ui/Dialogs.h"
#include "app/ui/MainWindow.h"
#include "app/ui/Shell.h"
#include "app/ui/Splash.h"
#include "reports/DatabaseFile.h"
#include "reports/ReportDatabase.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include <gtest/gtest.h>

using namespace orbika;
using namespace orbika::ui;
using orbika::testsupport::cheapHash;
using orbika::testsupport::ShellTestBase;

namespace {

TEST(ProgramArguments, OneOptionalDatabaseAndNothingElse)
{
    const struct
    {
        QStringList arguments;
        const char *file; // expected databaseFile
        const char *error; // text the error holds; nullptr when accepted
    } cases[] = {
        {{"orbika"}, "", nullptr},
        {{"orbika", "db.eod"}, "/home/clinic/db.eod", nullptr},
        {{"orbika", "../records/./db.ORB"}, "/home/records/db.ORB", nullptr},
        {{"orbika", "/data/db.orb"}, "/data/db.orb", nullptr},
        {{"orbika", "./-odd.orb"}, "/home/clinic/-odd.orb", nullptr},
        // What a file manager passes for a name with blanks, or as an address.
        {{"orbika", "/data/a b.eod"}, "/data/a b.eod", nullptr},
        {{"orbika", "file:///data/a%20b%23.eod"}, "/data/a b#.eod", nullptr},
        {{"orbika", "file://localhost/data/x.eod"}, "/data/x.eod", nullptr},
        {{"orbika", "file://server/share/x.eod"}, "", "not the address of a file on this computer"},
        {{"orbika", "a.eod", "b.eod"}, "", "one database at a time; 2 arguments"},
        {{"orbika", "--help"}, "", "unknown option '--help'"},
        {{"orbika", "-x"}, "", "unknown option '-x'"},
        {{"orbika", ""}, "", "empty"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const ProgramArguments parsed = parseProgramArguments(c.arguments, QStringLiteral("/home/clinic"));
        EXPECT_EQ(parsed.databaseFile, QString::fromUtf8(c.file));
        if (c.error)
            EXPECT_TRUE(parsed.error.contains(QLatin1String(c.error))) << parsed.error.toStdString();
        else
            EXPECT_TRUE(parsed.ok()) << parsed.error.toStdString();
    }
}

constexpr char Key[] = "k3x9q1m7v0b5t2wz";

class CommandLineFileTest : public ShellTestBase
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ShellTestBase::SetUp());
        entries = {"<id_>caso 1<end!>", "<id_>caso 2<c02_>3<end!>", "<id_>caso 3<c11_>2a<end!>"};
        scrambled = folder.filePath(QStringLiteral("ambulatorio.eod"));
        ASSERT_TRUE(saveDatabaseFile(scrambled, entries, Key).ok);
    }

    void start(const QString &databaseFile, bool withAccounts = true)
    {
        Shell::Setup setup = shellSetup();
        if (withAccounts)
            setup.installation.accounts.push_back(
                {QStringLiteral("User1"), UserRole::User, QString(), false, cheapHash("user-secret")});
        setup.installation.config.scramblerKey = Key;
        setup.databaseFile = databaseFile;
        makeShell(std::move(setup)).start();
        QCoreApplication::processEvents();
    }
    QList<QByteArray> listed() const { return main()->workspace().reportList().entries().toList(); }
    QLabel *note() const { return shell->splash()->findChild<QLabel *>(QStringLiteral("lbl_note")); }
    bool noteShown() const { return note() && !note()->isHidden(); }

    void signOut()
    {
        ShellTestBase::signOut();
        Dialogs::resetTestState(); // forget the sign-out question
    }

    QList<QByteArray> entries;
    QString scrambled;
};

TEST_F(CommandLineFileTest, SignInOpensTheFileInTheReportListOnce)
{
    start(scrambled);
    // The splash says what will happen, in the language chosen on it; the full path is in the tooltip.
    ASSERT_TRUE(noteShown());
    EXPECT_EQ(note()->text(), "ambulatorio.eod verrà aperto nella lista dei reperti dopo l'accesso con Password.");
    EXPECT_EQ(note()->toolTip(), scrambled);
    shell->splash()->languageBox()->setCurrentIndex(1);
    EXPECT_EQ(note()->text(), "ambulatorio.eod opens in your report list after you sign in with Password.");

    signIn("user-secret");
    EXPECT_TRUE(main()->isVisible());
    EXPECT_EQ(listed(), entries);
    EXPECT_FALSE(main()->workspace().reportList().isModified());
    EXPECT_EQ(Dialogs::shown(), QStringList{"Password"}); // the sign-in box, and no message
    EXPECT_TRUE(shell->pendingDatabase().isEmpty());
    EXPECT_FALSE(noteShown());

    // The next session of the same run starts with an empty list, as always.
    signOut();
    signIn("user-secret");
    EXPECT_TRUE(listed().isEmpty());
}

TEST_F(CommandLineFileTest, GuestIsToldOnceAndTheFileWaitsForASignIn)
{
    const QString open = folder.filePath(QStringLiteral("studio <pilota>.orb"));
    QFile file(open);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(databaseText(entries));
    file.close();
    start(open);
    shell->splash()->languageBox()->setCurrentIndex(1);

    guest();
    EXPECT_EQ(Dialogs::shown(),
              QStringList{"studio <pilota>.orb was not opened: a guest has no report list.\n\rSign in (Run > <-- "
                          "Login..., then Password) to open it in your list."});
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(shell->pendingDatabase(), open);

    signOut();
    EXPECT_TRUE(noteShown()); // the splash reminds
    guest();
    EXPECT_TRUE(Dialogs::shown().isEmpty()) << "told once a run";
    signOut();

    signIn("a wrong password");
    EXPECT_EQ(shell->pendingDatabase(), open);
    signIn("user-secret");
    EXPECT_EQ(listed(), entries);
    EXPECT_TRUE(shell->pendingDatabase().isEmpty());
}

// A file that cannot be read is tried once, after sign-in: the message names it and the list stays empty.
TEST_F(CommandLineFileTest, UnreadableFileSaysWhyAfterSignIn)
{
    const struct
    {
        const char *name;
        QByteArray content; // null: no such file
    } cases[] = {
        {"missing.eod", QByteArray()},
        {"cut-short.eod", "k3x"}, // an odd number of key characters does not decode
        {"notes.txt", databaseText(entries)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(QLatin1String(c.name));
        if (!c.content.isNull()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        start(path);
        signIn("user-secret");
        EXPECT_TRUE(main()->isVisible());
        ASSERT_EQ(Dialogs::shown().size(), 2); // the sign-in box, then the message
        EXPECT_TRUE(Dialogs::shown().last().contains(QFileInfo(path).fileName()))
            << Dialogs::shown().last().toStdString();
        EXPECT_TRUE(listed().isEmpty());
        EXPECT_TRUE(shell->pendingDatabase().isEmpty());
        TearDown();
    }
}

TEST_F(CommandLineFileTest, WithoutAccountsTheSplashAndTheGuestAreToldItCannotOpen)
{
    start(scrambled, false);
    shell->splash()->languageBox()->setCurrentIndex(1);
    const QString text = "ambulatorio.eod cannot be opened: this installation has no accounts to sign in with.";
    EXPECT_EQ(note()->text(), text);
    guest();
    EXPECT_EQ(Dialogs::shown(), QStringList{text});
    EXPECT_TRUE(listed().isEmpty());
}

TEST_F(CommandLineFileTest, WithoutAFileNothingIsSaid)
{
    start(QString());
    EXPECT_FALSE(noteShown());
    guest();
    EXPECT_TRUE(Dialogs::shown().isEmpty());
    signOut();
    signIn("user-secret");
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(Dialogs::shown(), QStringList{"Password"});
}

} // namespace
