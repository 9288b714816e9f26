// The floor for start-up: a bare Qt Widgets program that shows one empty window.

#include "FirstPaintQuit.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(513, 309); // the size of the splash, the first window Orbika shows
    orbika::bench::FirstPaintQuit quit(&window);
    window.show();
    return app.exec();
}
