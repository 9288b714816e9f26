// The floor for orbika-cli's start-up: a program that links QtCore alone, makes its application object and writes
// one line to standard output, as `orbika-cli help` does.

#include <QCoreApplication>
#include <QFile>

#include <unistd.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QFile out;
    out.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
    out.write("Usage: bench-core-startup\n");
    return 0;
}
