#include "app/Installation.h"
#include "app/ui/Shell.h"
#include "app/ui/Style.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    orbika::ui::setUpApplication(app);

    orbika::ui::Shell::Setup setup;
    setup.installation = orbika::loadInstallation();
    orbika::ui::Shell shell(std::move(setup));
    shell.start();
    return app.exec();
}
