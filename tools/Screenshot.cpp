// Renders the main window to a PNG, for the README and for checking the layout by eye.
//
// Usage: orbika-screenshot OUT.png [--lang en|it] [--size guest|full] [--window main|splash|settings|terms|transfer|log] [--user] [--entries N] [--report FILE]
// Runs offscreen unless QT_QPA_PLATFORM says otherwise.

#include "app/ui/Dialogs.h"
#include "app/ui/MainWindow.h"
#include "app/ui/SettingsWindow.h"
#include "app/ui/Shell.h"
#include "sync/ui/TransferWindow.h"
#include "app/ui/Splash.h"
#include "app/ui/TermsWindow.h"
#include "app/ui/Style.h"
#include "reports/ReportDatabase.h"
#include "reports/ReportText.h"
#include "calc/ui/CalculationLogWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QPixmap>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    orbika::ui::setUpApplication(app);
    orbika::ui::Dialogs::setTestMode(true);

    const QStringList args = app.arguments().mid(1);
    QString out, reportPath;
    orbika::Language language = orbika::Language::Italian;
    bool full = true;
    bool user = false; // show the controls a signed-in user has
    QString windowName = QStringLiteral("main"); // main, splash, settings or terms
    int entries = 0;                             // sample reports in the list
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == u"--lang" && i + 1 < args.size())
            language = args[++i] == u"en" ? orbika::Language::English : orbika::Language::Italian;
        else if (a == u"--size" && i + 1 < args.size())
            full = args[++i] != u"guest";
        else if (a == u"--window" && i + 1 < args.size())
            windowName = args[++i];
        else if (a == u"--entries" && i + 1 < args.size())
            entries = args[++i].toInt();
        else if (a == u"--user")
            user = true;
        else if (a == u"--report" && i + 1 < args.size())
            reportPath = args[++i];
        else if (out.isEmpty() && !a.startsWith(u"--"))
            out = a;
        else {
            std::fprintf(stderr, "usage: orbika-screenshot OUT.png [--lang en|it] [--size guest|full] [--window main|splash|settings|terms|transfer|log] [--user] [--entries N] [--report FILE]\n");
            return 2;
        }
    }
    if (out.isEmpty()) {
        std::fprintf(stderr, "usage: orbika-screenshot OUT.png [--lang en|it] [--size guest|full] [--window main|splash|settings|terms|transfer|log] [--user] [--entries N] [--report FILE]\n");
        return 2;
    }

    if (windowName != u"main" && windowName != u"log") {
        orbika::ui::Shell shell({});
        QWidget *shown = shell.splash();
        if (windowName == u"settings")
            shown = shell.settingsWindow();
        else if (windowName == u"terms")
            shown = shell.termsWindow();
        else if (windowName == u"transfer")
            shown = shell.transferWindow();
        shell.mainWindow()->applyLanguage(language);
        if (windowName == u"transfer") {
            // The log of a download followed by an upload, as the window keeps it.
            auto *transfer = shell.transferWindow();
            const QStringList lines { "Not using proxy.", "Setting FTP parameters", "Connected...",
                                      "USER7_20261214_175502.EOD", "Download completed", "Disconnected.",
                                      "Downloaded successfully!", "Connecting...", "Connected...", "/",
                                      "Upload completed!", "Disconnected" };
            const int positions[] { 0, 0, 25, 50, 80, 90, 100, 0, 25, 30, 90, 100 };
            for (int i = 0; i < lines.size(); ++i)
                transfer->showStep(lines.at(i), positions[i]);
        }
        shown->show();
        QCoreApplication::processEvents();
        if (windowName == u"settings")
            shell.settingsWindow()->refreshLikelihoodRatios();
        QCoreApplication::processEvents();
        if (!shown->grab().save(out)) {
            std::fprintf(stderr, "orbika-screenshot: cannot write %s\n", qPrintable(out));
            return 1;
        }
        return 0;
    }

    orbika::ui::MainWindow window;
    window.setSplashLanguage([language] { return language; });
    if (full)
        window.setClientSize(orbika::ui::MainWindow::DesignClientSize);
    if (user) {
        for (const char *name : {"panel_med", "cb_verboso"})
            if (auto *w = window.findChild<QWidget *>(QString::fromLatin1(name)))
                w->show();
    }
    window.show();
    window.activateWindow();
    QCoreApplication::processEvents();
    window.applyLanguage(language);
    window.refreshReportCount();
    if (!reportPath.isEmpty()) {
        QFile file(reportPath);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "orbika-screenshot: cannot read %s\n", qPrintable(reportPath));
            return 1;
        }
        orbika::StagingInputs inputs;
        orbika::loadReportText(QString::fromLatin1(file.readAll()), inputs);
        window.setStagingInputs(inputs);
    }
    for (int i = 0; i < entries; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        window.reports()->append("<id_>caso " + n + "<c01_>" + QByteArray::number(1 + i % 2) + "<c11_>"
                                 + (i % 3 ? "2a" : "?") + "<c12_>" + (i % 3 ? "0" : "") + "<c14_>"
                                 + QByteArray::number(1 + i % 3) + "<user>user" + QByteArray::number(1 + i % 40)
                                 + "<appv>v1.66<oggi>1" + QByteArray::number(i % 10) + "/12/2026<end!>");
    }
    if (entries > 0)
        window.refreshReportCount();
    QWidget *shown = &window;
    if (windowName == u"log") {
        // The log window with the likelihood ratios in its lines, as a user with "Verboso" sees it.
        if (auto *verbose = window.findChild<QAbstractButton *>(QStringLiteral("cb_verboso")))
            verbose->setChecked(true);
        window.logWindow()->show();
        shown = window.logWindow();
    }
    window.runEstimate();
    QCoreApplication::processEvents();
    if (!shown->grab().save(out)) {
        std::fprintf(stderr, "orbika-screenshot: cannot write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}
