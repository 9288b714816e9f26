#include "app/Accounts.h"
#include "app/Cli.h"
#include "app/CliTransfers.h"
#include "app/TerminalInput.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QFile in;
    QFile out;
    QFile err;
    in.open(stdin, QIODevice::ReadOnly);
    out.open(stdout, QIODevice::WriteOnly);
    err.open(stderr, QIODevice::WriteOnly);
    const QStringList args = app.arguments().mid(1);
    // A person typing a password sees a prompt and no echo, and types it twice; a script just pipes it in.
    if (args.value(0) == QLatin1String("hash-password") && args.size() == 1 && orbika::stdinIsTerminal()) {
        QByteArray password = orbika::readHiddenLine("Password: ");
        QByteArray again = password.isEmpty() || password == "\n" ? password : orbika::readHiddenLine("Again: ");
        const bool same = password == again;
        orbika::wipeSecret(again);
        if (!same) {
            orbika::wipeSecret(password);
            err.write("orbika-cli: the two passwords differ\n");
            return 2;
        }
        QBuffer typed(&password);
        typed.open(QIODevice::ReadOnly);
        const int code = orbika::runCli(args, typed, out, err);
        typed.close();
        orbika::wipeSecret(password);
        return code;
    }
    if (orbika::transferCommandReadsPassword(args.value(0)) && orbika::stdinIsTerminal()) {
        QByteArray password = orbika::readHiddenLine("Password: ");
        QBuffer typed(&password);
        typed.open(QIODevice::ReadOnly);
        const int code = orbika::runCli(args, typed, out, err);
        typed.close();
        orbika::wipeSecret(password);
        return code;
    }
    return orbika::runCli(args, in, out, err);
}
