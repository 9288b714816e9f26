#include "app/CoreDumps.h"
#include "app/Installation.h"
#include "app/ProgramArguments.h"
#include "app/ui/Shell.h"
#include "app/ui/Style.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    orbika::disableCoreDumps();
    orbika::ui::StartupPreload preload;
    QApplication app(argc, argv);
    // What is left once Qt has taken its own options: at most one report database to open.
    const orbika::ProgramArguments arguments = orbika::parseProgramArguments(app.arguments(), QDir::currentPath());
    if (!arguments.ok()) {
        // Qt's font database, on its way out with the QApplication, reloads the font configuration if the preload
        // is still reading it; two readers at once leave one configuration half freed.
        preload.wait();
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
