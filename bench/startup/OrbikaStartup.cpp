// The program's own start-up, step for step as src/app/main.cpp does it, ending at the first painted frame of
// the first window shown (the splash). Keep it in step with main.cpp.

#include "FirstPaintQuit.h"

#include "app/Installation.h"
#include "app/ui/Shell.h"
#include "app/ui/Splash.h"
#include "app/ui/Style.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("orbika"));
    app.setApplicationDisplayName(QStringLiteral("O.R.B.I.k.a. Project"));
    app.setQuitOnLastWindowClosed(false);
    orbika::ui::applyOrbikaStyle(app);

    orbika::ui::Shell::Setup setup;
    setup.installation = orbika::loadInstallation();
    orbika::ui::Shell shell(std::move(setup));
    orbika::bench::FirstPaintQuit quit(shell.splash());
    shell.start();
    return app.exec();
}
