// The program's own start-up, step for step as src/app/main.cpp does it, ending at the first painted frame.
// Keep it in step with main.cpp.

#include "FirstPaintQuit.h"

#include "app/ui/MainWindow.h"
#include "app/ui/Style.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("orbika"));
    app.setApplicationDisplayName(QStringLiteral("O.R.B.I.k.a. Project"));
    orbika::ui::applyOrbikaStyle(app);

    orbika::ui::MainWindow mainWindow;
    mainWindow.setExitOnClose(true);
    mainWindow.setClientSize(orbika::ui::MainWindow::DesignClientSize);
    orbika::bench::FirstPaintQuit quit(&mainWindow);
    mainWindow.show();
    return app.exec();
}
