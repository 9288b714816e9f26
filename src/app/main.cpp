#include "app/Installation.h"
#include "app/ui/Shell.h"
#include "app/ui/Style.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("orbika"));
    app.setApplicationDisplayName(QStringLiteral("O.R.B.I.k.a. Project"));
    // The splash is hidden while a session runs; the program ends when the splash or a session ends it.
    app.setQuitOnLastWindowClosed(false);
    orbika::ui::applyOrbikaStyle(app);

    orbika::ui::Shell::Setup setup;
    setup.installation = orbika::loadInstallation();
    orbika::ui::Shell shell(std::move(setup));
    shell.start();
    return app.exec();
}
