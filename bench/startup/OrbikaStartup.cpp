// The program's own start-up, step for step as src/app/main.cpp does it, ending at the first painted frame of
// the first window shown (the splash). Keep it in step with main.cpp. It reads the installation where the program
// does, beside itself or in /etc/orbika: without one the start-up is that of a broken installation, with an error
// box over the splash (bench/startup.sh makes a demo installation beside it).
//
// With --ready it ends instead once every window of the program has been built as well (the main window and
// the others are built right after the splash is painted).

#include "FirstPaintQuit.h"

#include "app/CoreDumps.h"
#include "app/Installation.h"
#include "app/ProgramArguments.h"
#include "app/ui/Shell.h"
#include "app/ui/Splash.h"
#include "app/ui/Style.h"

#include <QApplication>
#include <QDir>
#include <QScopeGuard>

#include <cstdio>
#include <cstdlib>
#include <optional>

int main(int argc, char *argv[])
{
    orbika::disableCoreDumps();
    orbika::ui::StartupPreload preload;
    QApplication app(argc, argv);
    // Every way out waits for the preload while the QApplication is still there: Qt's font database, going with it,
    // reads the font configuration again, and beside the preload's reading that leaves one configuration half freed.
    const auto preloadDone = qScopeGuard([&preload] { preload.wait(); });
    QStringList arguments = app.arguments();
    const bool ready = arguments.removeAll(QStringLiteral("--ready")) > 0;
    const orbika::ProgramArguments parsed = orbika::parseProgramArguments(arguments, QDir::currentPath());
    if (!parsed.ok()) {
        std::fprintf(stderr, "bench-orbika-startup: %s\n", qUtf8Printable(parsed.error));
        return 2;
    }
    preload.applicationCreated();
    orbika::ui::setUpApplication(app);

    orbika::ui::Shell::Setup setup;
    setup.installation = orbika::loadInstallation();
    setup.databaseFile = parsed.databaseFile;
    orbika::ui::Shell shell(std::move(setup));
    std::optional<orbika::bench::FirstPaintQuit> quit;
    if (ready)
        QObject::connect(&shell, &orbika::ui::Shell::windowsReady, [] { std::_Exit(0); });
    else
        quit.emplace(shell.splash());
    preload.wait();
    shell.start();
    return app.exec();
}
