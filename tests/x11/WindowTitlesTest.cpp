// The titles the window manager reads: the X11 properties of the program's real windows, on a private X server
// (CTest starts this under xvfb-run with the xcb platform). Each must be exactly the window's own title; a window
// without a title has an empty one, not the program's name.

#include "GuiTestBase.h"
#include "app/Accounts.h"
#include "base/ui/Dialogs.h"
#include "app/ui/MainWindow.h"
#include "app/ui/Shell.h"
#include "app/ui/Splash.h"
#include "app/ui/Style.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

using namespace orbika;
using namespace orbika::ui;
using orbika::testsupport::ShellTestBase;

namespace {

xcb_connection_t *connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_atom_t atom(const char *name)
{
    auto *reply = xcb_intern_atom_reply(
        connection(), xcb_intern_atom(connection(), 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

// A property of the window as the X server holds it; nullopt when the window has none.
std::optional<QByteArray> property(QWidget *window, xcb_atom_t name)
{
    const auto id = static_cast<xcb_window_t>(window->windowHandle()->winId());
    auto *reply = xcb_get_property_reply(
        connection(), xcb_get_property(connection(), 0, id, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr);
    std::optional<QByteArray> value;
    if (reply && reply->type != XCB_ATOM_NONE)
        value =
            QByteArray(static_cast<const char *>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    std::free(reply);
    return value;
}

// The title a window manager shows: _NET_WM_NAME, or WM_NAME where that is missing or empty.
QString platformTitle(QWidget *window)
{
    const std::optional<QByteArray> net = property(window, atom("_NET_WM_NAME"));
    if (net && !net->isEmpty())
        return QString::fromUtf8(*net);
    return QString::fromLatin1(property(window, XCB_ATOM_WM_NAME).value_or(QByteArray()));
}

void showAndWait(QWidget *window)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
}

// Runs `open`, which shows a modal window and waits for it; returns the platform title of that window. Every modal
// window shown until `open` returns is dismissed.
QString titleOfModal(const std::function<void()> &open)
{
    std::optional<QString> title;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (dialog && dialog->windowHandle() && dialog->windowHandle()->isExposed()) {
            if (!title)
                title = platformTitle(dialog);
            dialog->reject();
        }
    });
    poll.start(20);
    open();
    return title.value_or(QStringLiteral("(no window)"));
}

class WindowTitles : public ShellTestBase
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ShellTestBase::SetUp());
        Shell::Setup setup = shellSetup();
        setup.installation.accounts.push_back({QStringLiteral("Admin"), UserRole::Admin, QString(), true, {}});
        setup.installation.accounts.push_back({QStringLiteral("User1"), UserRole::User, QString(), false, {}});
        makeShell(std::move(setup)).start();
        shell->buildWindows();
    }

    QWidget *window(const char *name) const
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String(name))
                return w;
        }
        ADD_FAILURE() << "no window " << name;
        return nullptr;
    }
};

TEST_F(WindowTitles, EveryWindowShowsItsOwnTitleOnly)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    const Account &admin = shell->setup().installation.accounts[0];
    const Account &user = shell->setup().installation.accounts[1];
    MainWindow *main = shell->mainWindow();
    const struct
    {
        const char *what;
        std::function<void()> prepare;
        const char *window;
        const char *title;
    } cases[] = {
        {"splash", [] {}, "Tsplash", ""},
        {"guest", [this] { shell->startGuestSession(); }, "TForm1", "Orbika Project -  v1.66"},
        {"plain account",
         [&] {
             main->hide();
             shell->openSession(user);
         },
         "TForm1", "Orbika Project -  v1.66 [USER:: User1]"},
        {"administrator",
         [&] {
             main->hide();
             shell->openSession(admin);
         },
         "TForm1", "Orbika Project -  v1.66 [ADMIN:: Admin]"},
        {"settings, Italian", [&] { main->applyLanguage(Language::Italian); }, "TForm3", "Impostazioni"},
        {"settings, English", [&] { main->applyLanguage(Language::English); }, "TForm3", "Settings"},
        {"PET-CT prompt, English", [] {}, "TForm2", "Please confirm"},
        {"PET-CT prompt, Italian", [&] { main->applyLanguage(Language::Italian); }, "TForm2", "Conferma selezione"},
        {"terms", [] {}, "Tform_licenza", "Licenza d'uso"},
        {"import", [] {}, "Timporta_form", ""},
        {"transfer", [] {}, "TForm8", ""},
        {"calculation log", [] {}, "TForm9", "Verboso dei calcoli"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        QWidget *w = window(c.window);
        ASSERT_NE(w, nullptr);
        showAndWait(w);
        EXPECT_EQ(platformTitle(w), QString::fromUtf8(c.title));
        if (!*c.title) {
            EXPECT_EQ(property(w, atom("_NET_WM_NAME")).value_or("(none)"), "");
            EXPECT_EQ(property(w, XCB_ATOM_WM_NAME).value_or(""), "");
        }
        if (w != main)
            w->hide();
    }
}

// Message boxes carry the program's title; the sign-in prompt its own.
TEST_F(WindowTitles, MessageAndInputBoxes)
{
    Dialogs::setTestMode(false);
    EXPECT_EQ(titleOfModal([this] { Dialogs::inform(shell->splash(), QStringLiteral("a message")); }),
              "O.R.B.I.k.a. Project");
    EXPECT_EQ(titleOfModal([this] { Dialogs::confirm(shell->splash(), QStringLiteral("a question")); }),
              "O.R.B.I.k.a. Project");
    EXPECT_EQ(titleOfModal([this] { shell->signIn(); }), "Accesso autenticato");
    Dialogs::resetTestState();
}

// The program's icon from the icon theme (main() gives this process one) is set once the first window has been
// painted, and reaches the window manager on the splash.
TEST_F(WindowTitles, SplashHandsTheProgramIconToTheWindowManager)
{
    Splash *splash = shell->splash();
    showAndWait(splash);
    std::optional<QByteArray> icon;
    for (QDeadlineTimer deadline(5000); !(icon = property(splash, atom("_NET_WM_ICON"))) && !deadline.hasExpired();)
        QTest::qWait(20);
    ASSERT_TRUE(icon.has_value());
    // Width, height and the pixels, in 32-bit words: the theme's 16 x 16 picture.
    ASSERT_GE(icon->size(), qsizetype((2 + 16 * 16) * sizeof(quint32)));
    const auto *words = reinterpret_cast<const quint32 *>(icon->constData());
    EXPECT_EQ(words[0], 16u);
    EXPECT_EQ(words[1], 16u);
    EXPECT_FALSE(QApplication::windowIcon().isNull());
}

// A window whose title is taken away afterwards shows none.
TEST_F(WindowTitles, TitleTakenAwayLeavesNone)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("first"));
    showAndWait(&window);
    EXPECT_EQ(platformTitle(&window), "first");
    window.setWindowTitle(QString());
    EXPECT_EQ(platformTitle(&window), "");
    window.setWindowTitle(QStringLiteral("again"));
    EXPECT_EQ(platformTitle(&window), "again");
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::printf("skipped: no X display (CTest runs this under xvfb-run)\n");
        return 77;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    // An icon theme holding the program's icon, as the desktop has for an installed program.
    QTemporaryDir icons;
    QDir(icons.path()).mkpath(QStringLiteral("16x16/apps"));
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::darkBlue);
    QFile index(icons.filePath(QStringLiteral("index.theme")));
    if (!picture.save(icons.filePath(QStringLiteral("16x16/apps/orbika.png"))) || !index.open(QIODevice::WriteOnly)
        || index.write("[Icon Theme]\nName=test\nDirectories=16x16/apps\n[16x16/apps]\nSize=16\nType=Fixed\n") < 0) {
        std::printf("could not write the icon theme in %s\n", qPrintable(icons.path()));
        return 1;
    }
    index.close();
    QIcon::setThemeSearchPaths({QDir(icons.path()).absolutePath() + QStringLiteral("/..")});
    QIcon::setThemeName(QFileInfo(icons.path()).fileName());
    setUpApplication(app);
    Dialogs::setTestMode(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
