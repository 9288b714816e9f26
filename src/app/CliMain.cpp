#include "app/Accounts.h"
#include "app/Cli.h"
#include "app/CliTransfers.h"
#include "app/CoreDumps.h"
#include "app/TerminalInput.h"
#include "calc/EstimateChart.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>

#include <cerrno>
#include <cstring>
#include <memory>

#include <unistd.h>

namespace {

// Only a chart needs fonts, and so a QGuiApplication; the rest of the tool stays without one.
bool drawsChart(int argc, char *argv[])
{
    if (argc < 2 || std::strcmp(argv[1], "estimate") != 0)
        return false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--chart") == 0)
            return true;
    }
    return false;
}

// A script reads standard error for the command's own messages; the offscreen platform's remark on a missing
// runtime folder, which it does not need for drawing an image, is not one of them.
void quietPlatformRemarks(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
        return;
    qt_message_output(type, context, message);
}

// Some file systems (NFS, a quota) report a failed write only when the file is closed. Returns the exit code.
int closeStandardOutput(int code, QFile &err)
{
    if (::close(STDOUT_FILENO) != 0 && errno != EBADF && code == 0) {
        err.write(QByteArray("orbika-cli: cannot write standard output: ") + std::strerror(errno) + '\n');
        return 1;
    }
    return code;
}

} // namespace

int main(int argc, char *argv[])
{
    orbika::disableCoreDumps();
    std::unique_ptr<QCoreApplication> application;
    if (drawsChart(argc, argv)) {
        // The chart is drawn into an image: no display is needed, nor wanted from a script or a server.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(quietPlatformRemarks);
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    const QCoreApplication &app = *application;
    orbika::CliPainting painting;
    painting.writeEstimateChart = [](const QString &path, const orbika::EstimateTrace &trace,
                                     orbika::Language language) {
        const orbika::FileSaveResult saved = orbika::saveEstimateChart(path, trace, language);
        return saved.ok ? QString() : saved.message;
    };
    QFile in;
    QFile out;
    QFile err;
    in.open(stdin, QIODevice::ReadOnly);
    // The descriptor itself, unbuffered: every write reports its failure at once, where stdio would hold it back.
    out.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
    err.open(stderr, QIODevice::WriteOnly);
    const QStringList args = app.arguments().mid(1);
    // The command reads the password typed at the terminal as if it came through stdin; then it is wiped.
    const auto runWithTyped = [&](QByteArray &password) {
        QBuffer typed(&password);
        typed.open(QIODevice::ReadOnly);
        const int code = orbika::runCli(args, typed, out, err, painting);
        typed.close();
        orbika::wipeSecret(password);
        return closeStandardOutput(code, err);
    };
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
        return runWithTyped(password);
    }
    if (orbika::transferCommandReadsPassword(args.value(0)) && orbika::stdinIsTerminal()) {
        QByteArray password = orbika::readHiddenLine("Password: ");
        return runWithTyped(password);
    }
    return closeStandardOutput(orbika::runCli(args, in, out, err, painting), err);
}
