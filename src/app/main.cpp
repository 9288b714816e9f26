#include "app/CoreDumps.h"
#include "app/Installation.h"
#include "app/ProgramArguments.h"
#include "app/ui/Shell.h"
#include "app/ui/Style.h"

#include <QApplication>
#include <QDir>
#include <QScopeGuard>

#include <cstdio>

int main(int argc, char *argv[])
{
    orbika::disableCoreDumps();
    orbika::ui::StartupPreload preload;
    QApplication app(argc, argv);
    // Every way out waits for the preload while the QApplication is still there: Qt's font database, going with it,
    // reads the font configuration again, and beside the preload's reading that leaves one configuration half freed.
    const auto preloadDone = qScopeGuard([&preload] { preload.wait(); });
    // What is left once Qt has taken its own options: at most one report database to open.
    const orbika::ProgramArguments arguments = orbika::parseProgramArguments(app.arguments(), QDir::currentPath());
    if (!arguments.ok()) {
        std::fprintf(stderr, "orbika: %s\n%s\n", qUtf8Printable(arguments.error), orbika::ProgramUsage);
        return 2;
    }
    preload.applicationCreated();
    orbika::ui::setUpApplication(app);

    orbika::ui::Shell::Setup setup;
    setup.installation = orbika::loadInstallation();
    setup.databaseFile = arguments.databaseFile;
    orbika::ui::Shell shell(std::move(setup));
    preload.wait();
    shell.start();
    return app.exec();
}
