// The program's own start-up, step for step as src/app/main.cpp does it, ending at the first painted frame of
// the first window shown (the splash). Keep it in step with main.cpp.
//
// With --ready it ends instead once every window of the program has been built as well (the main window and
// the others are built right after the splash is painted).

#include "FirstPaintQuit.h"

#include "app/Installation.h"
#include "app/ui/Shell.h"
#include "app/ui/Splash.h"
#include "app/ui/Style.h"

#include <QApplication>

#include <cstdlib>
#include <optional>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    orbika::ui::setUpApplication(app);

    orbika::ui::Shell::Setup setup;
    setup.installation = orbika::loadInstallation();
    orbika::ui::Shell shell(std::move(setup));
    std::optional<orbika::bench::FirstPaintQuit> quit;
    if (app.arguments().contains(QStringLiteral("--ready")))
        QObject::connect(&shell, &orbika::ui::Shell::windowsReady, [] { std::_Exit(0); });
    else
        quit.emplace(shell.splash());
    shell.start();
    return app.exec();
}
