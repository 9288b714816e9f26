// The floor for start-up: a bare Qt Widgets program with one empty window of the main window's size.

#include "FirstPaintQuit.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1194, 667);
    orbika::bench::FirstPaintQuit quit(&window);
    window.show();
    return app.exec();
}
