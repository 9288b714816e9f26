// Renders one window of Orbika to a PNG, for the README and for checking the layout by eye; scripts/screenshots.sh
// makes the whole set in both languages, at 100 % and at 200 %.
//
// Usage: orbika-screenshot OUT.png [--lang en|it] [--window NAME] [--role guest|user|admin] [--menu run|list]
//                          [--tab N] [--entries N] [--report FILE] [--database FILE] [--settings FILE]
//   NAME: main (default), splash, settings, terms, transfer, log, petct, import, cohort
//   --role   the session the main window is shaped for (default user; admin for the log window)
//   --menu   opens the Run menu, or the report list's menu with its last submenu (an administrator's "Globale"),
//            and draws them over the main window
//   --tab    the settings or the cohort window's tab, from 0
//   --database  a report database (.orb) loaded into the list first: the cohort window analyses it
//   --settings  a local settings file (settaggi.nfo) whose values the settings window shows
// Runs offscreen unless QT_QPA_PLATFORM says otherwise. Under QT_SCALE_FACTOR the PNG holds every device pixel.

#include "base/ui/Dialogs.h"
#include "app/ui/MainWindow.h"
#include "app/ui/SettingsWindow.h"
#include "app/ui/Shell.h"
#include "app/ui/Splash.h"
#include "app/ui/Style.h"
#include "app/ui/TermsWindow.h"
#include "calc/ui/CalculationLogWindow.h"
#include "calc/ui/PetCtPrompt.h"
#include "reports/ReportDatabase.h"
#include "reports/ReportText.h"
#include "reports/ui/CohortWindow.h"
#include "reports/ui/ImportWindow.h"
#include "sync/ui/TransferWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QTabWidget>

#include <cstdio>
#include <optional>

using namespace orbika;
using namespace orbika::ui;

namespace {

const char usage[] = "usage: orbika-screenshot OUT.png [--lang en|it] "
                     "[--window main|splash|settings|terms|transfer|log|petct|import|cohort] "
                     "[--role guest|user|admin] [--menu run|list] [--tab N] [--entries N] [--report FILE] "
                     "[--database FILE] [--settings FILE]\n";

struct Options
{
    QString out;
    Language language = Language::Italian;
    QString window = QStringLiteral("main");
    std::optional<UserRole> role;
    QString menu;
    int tab = 0;
    int entries = 0; // sample reports in the list
    QString reportPath;
    QString databasePath;
    QString settingsPath;
};

std::optional<Options> parseOptions(const QStringList &args)
{
    Options o;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == u"--lang" && hasValue)
            o.language = args[++i] == u"en" ? Language::English : Language::Italian;
        else if (a == u"--window" && hasValue)
            o.window = args[++i];
        else if (a == u"--role" && hasValue) {
            const QString role = args[++i];
            if (role == u"guest")
                o.role = UserRole::Guest;
            else if (role == u"user")
                o.role = UserRole::User;
            else if (role == u"admin")
                o.role = UserRole::Admin;
            else
                return std::nullopt;
        } else if (a == u"--menu" && hasValue)
            o.menu = args[++i];
        else if (a == u"--tab" && hasValue)
            o.tab = args[++i].toInt();
        else if (a == u"--entries" && hasValue)
            o.entries = args[++i].toInt();
        else if (a == u"--report" && hasValue)
            o.reportPath = args[++i];
        else if (a == u"--database" && hasValue)
            o.databasePath = args[++i];
        else if (a == u"--settings" && hasValue)
            o.settingsPath = args[++i];
        else if (o.out.isEmpty() && !a.startsWith(u"--"))
            o.out = a;
        else
            return std::nullopt;
    }
    static const QStringList windows{QStringLiteral("main"),  QStringLiteral("splash"),   QStringLiteral("settings"),
                                     QStringLiteral("terms"), QStringLiteral("transfer"), QStringLiteral("log"),
                                     QStringLiteral("petct"), QStringLiteral("import"),   QStringLiteral("cohort")};
    if (o.out.isEmpty() || !windows.contains(o.window) || (!o.menu.isEmpty() && o.menu != u"run" && o.menu != u"list"))
        return std::nullopt;
    return o;
}

Account sampleAccount(UserRole role)
{
    Account account;
    account.role = role;
    account.name = role == UserRole::Admin ? QStringLiteral("Admin") : QStringLiteral("User7");
    account.verboseSwitch = role == UserRole::Admin;
    return account;
}

void addSampleReports(MainWindow &window, int entries)
{
    for (int i = 0; i < entries; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        window.workspace().reportList().append(
            "<id_>caso " + n + "<c01_>" + QByteArray::number(1 + i % 2) + "<c11_>" + (i % 3 ? "2a" : "?") + "<c12_>"
            + (i % 3 ? "0" : "") + "<c14_>" + QByteArray::number(1 + i % 3) + "<user>user"
            + QByteArray::number(1 + i % 40) + "<appv>v1.66<oggi>1" + QByteArray::number(i % 10) + "/12/2026<end!>");
    }
    window.reportList()->refreshReportCount();
}

// Opens the menu that `which` names over the main window; returns the open menus, outermost first.
QList<QMenu *> openMenus(MainWindow &window, const QString &which)
{
    QList<QMenu *> menus;
    if (which == u"run") {
        auto *run = window.findChild<QMenu *>(QStringLiteral("Azioni1"));
        window.menuBar()->setActiveAction(run->menuAction());
        menus << run;
    } else if (which == u"list") {
        auto *list = window.findChild<QListView *>(QStringLiteral("DB"));
        auto *popup = window.findChild<QMenu *>(QStringLiteral("PopupMenu1"));
        popup->popup(list->viewport()->mapToGlobal(QPoint(40, 24)));
        menus << popup;
        // The last submenu the role sees: "Globale" for an administrator, "Database" for a user.
        QMenu *submenu = nullptr;
        for (QAction *action : popup->actions())
            if (action->menu() && action->isVisible())
                submenu = action->menu();
        if (submenu) {
            popup->setActiveAction(submenu->menuAction());
            menus << submenu;
        }
    }
    QCoreApplication::processEvents();
    menus.removeIf([](const QMenu *menu) { return !menu->isVisible(); });
    return menus;
}

// `window` with `menus` drawn over it where they stand on the screen, at the window's pixel ratio.
QPixmap grabWithMenus(QWidget *window, const QList<QMenu *> &menus)
{
    const QPixmap base = window->grab();
    if (menus.isEmpty())
        return base;
    QRect area = window->geometry();
    for (const QMenu *menu : menus)
        area |= menu->geometry();
    const qreal ratio = base.devicePixelRatio();
    QPixmap canvas((QSizeF(area.size()) * ratio).toSize());
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.drawPixmap(window->geometry().topLeft() - area.topLeft(), base);
    for (QMenu *menu : menus)
        painter.drawPixmap(menu->geometry().topLeft() - area.topLeft(), menu->grab());
    return canvas;
}

// The offscreen platform remarks on every menu and window raised that it cannot grab the keyboard or raise a
// window; neither matters for a picture, and a run of the whole set would drown the real warnings in them.
void quietPlatformRemarks(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    qt_message_output(type, context, message);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietPlatformRemarks);
    QApplication app(argc, argv);
    setUpApplication(app);
    Dialogs::setTestMode(true);

    const std::optional<Options> parsed = parseOptions(app.arguments().mid(1));
    if (!parsed) {
        std::fputs(usage, stderr);
        return 2;
    }
    const Options &o = *parsed;
    auto save = [&o](const QPixmap &picture) {
        if (picture.save(o.out))
            return 0;
        std::fprintf(stderr, "orbika-screenshot: cannot write %s\n", qPrintable(o.out));
        return 1;
    };

    // An installation with accounts, so that the splash offers "Password".
    Shell::Setup setup;
    setup.installation.accounts = {sampleAccount(UserRole::Admin), sampleAccount(UserRole::User)};
    Shell shell(setup);
    shell.splash()->languageBox()->setCurrentIndex(static_cast<int>(o.language.row()));
    if (o.window == u"splash") {
        shell.splash()->show();
        QCoreApplication::processEvents();
        return save(shell.splash()->grab());
    }

    MainWindow *window = shell.mainWindow();
    window->workspace().setScramblerKey(QByteArrayLiteral("k3m9q2x7b5v1n8c4"));
    const UserRole role = o.role.value_or(o.window == u"log" ? UserRole::Admin : UserRole::User);
    if (role == UserRole::Guest)
        shell.startGuestSession();
    else
        shell.openSession(sampleAccount(role));
    QCoreApplication::processEvents();
    window->applyLanguage(o.language);
    window->reportList()->refreshReportCount();
    if (!o.reportPath.isEmpty()) {
        QFile file(o.reportPath);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "orbika-screenshot: cannot read %s\n", qPrintable(o.reportPath));
            return 1;
        }
        StagingInputs inputs;
        loadReportText(QString::fromLatin1(file.readAll()), inputs);
        window->calculator().setInputs(inputs);
    }
    if (role != UserRole::Guest && o.entries > 0)
        addSampleReports(*window, o.entries);
    if (!o.databasePath.isEmpty() && !window->reportList()->loadDatabaseFile(o.databasePath))
        return 1;
    if (o.window == u"log") {
        // The log with the likelihood ratios in its lines, as an account with "Verboso" sees it.
        auto *verbose = window->findChild<QAbstractButton *>(QStringLiteral("cb_verboso"));
        if (verbose && !verbose->isHidden())
            verbose->setChecked(true);
    }
    window->calculator().recompute();
    QCoreApplication::processEvents();

    QWidget *shown = window;
    if (o.window == u"settings") {
        SettingsWindow *settings = shell.settingsWindow();
        if (!o.settingsPath.isEmpty()) {
            LocalSettings values;
            if (const SettingsReadResult read = readLocalSettings(o.settingsPath, values); !read.ok()) {
                std::fprintf(stderr, "orbika-screenshot: %s\n", qPrintable(read.message(o.settingsPath)));
                return 1;
            }
            settings->setSettings(values);
        }
        settings->findChild<QTabWidget *>()->setCurrentIndex(o.tab);
        shown = settings;
    } else if (o.window == u"terms") {
        shown = shell.termsWindow();
    } else if (o.window == u"transfer") {
        // The log of a download followed by an upload, as the window keeps it.
        TransferWindow *transfer = shell.transferWindow();
        const QStringList lines{QStringLiteral("Not using proxy."),
                                QStringLiteral("Setting FTP parameters"),
                                QStringLiteral("Connected..."),
                                QStringLiteral("USER7_20261214_175502.EOD"),
                                QStringLiteral("Download completed"),
                                QStringLiteral("Disconnected."),
                                QStringLiteral("Downloaded successfully!"),
                                QStringLiteral("Connecting..."),
                                QStringLiteral("Connected..."),
                                QStringLiteral("/"),
                                QStringLiteral("Upload completed!"),
                                QStringLiteral("Disconnected")};
        const int positions[]{0, 0, 25, 50, 80, 90, 100, 0, 25, 30, 90, 100};
        for (int i = 0; i < lines.size(); ++i)
            transfer->showStep(lines.at(i), positions[i]);
        shown = transfer;
    } else if (o.window == u"log") {
        shown = window->staging()->logWindow();
    } else if (o.window == u"petct") {
        shown = window->staging()->petCtPrompt();
    } else if (o.window == u"import") {
        ImportWindow *import = window->reportList()->importWindow();
        import->setCode(window->reportList()->tryMakeReportCode().value_or(QString()));
        shown = import;
    } else if (o.window == u"cohort") {
        window->reportList()->showCohortAnalysis();
        CohortWindow *cohort = window->reportList()->cohortWindow();
        if (!cohort)
            return 1;
        cohort->findChild<QTabWidget *>()->setCurrentIndex(o.tab);
        shown = cohort;
    }
    if (shown != window) {
        shown->show();
        QCoreApplication::processEvents();
        if (auto *settings = qobject_cast<SettingsWindow *>(shown))
            settings->refreshLikelihoodRatios();
        QCoreApplication::processEvents();
        return save(shown->grab());
    }
    return save(grabWithMenus(window, o.menu.isEmpty() ? QList<QMenu *>() : openMenus(*window, o.menu)));
}
