#include "app/Accounts.h"
#include "app/cli/Cli.h"
#include "app/cli/CliModules.h"
#include "app/CoreDumps.h"
#include "app/cli/TerminalInput.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <memory>

#include <dlfcn.h>
#include <unistd.h>

namespace {

// Only a chart or a page needs fonts, and so a QGuiApplication; the rest of the tool stays without one.
bool drawsChart(int argc, char *argv[])
{
    if (argc >= 2 && std::strcmp(argv[1], "summary") == 0)
        return true;
    if (argc < 2 || (std::strcmp(argv[1], "estimate") != 0 && std::strcmp(argv[1], "cohort") != 0))
        return false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--chart") == 0)
            return true;
    }
    return false;
}

// Loads one of the tool's modules (app/CliModules.h) from ORBIKA_CLI_MODULE_PATH, which leads from the folder of the
// executable to the modules' folder both where it is installed and in the build tree. Returns the module's table,
// or null with why not in `problem`.
template <typename Module> const Module *loadModule(const char *fileName, const char *entryPoint, QString &problem)
{
    // The executable itself rather than argv[0], which may be a link or a bare name found on PATH; and no
    // application object is needed, as the chart's module makes it.
    const QString self = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (self.isEmpty()) {
        problem = QStringLiteral("the folder of orbika-cli is unknown (/proc/self/exe cannot be read)");
        return nullptr;
    }
    const QString folder = QFileInfo(self).absolutePath();
    const QString path =
        QDir::cleanPath(folder + QLatin1String("/" ORBIKA_CLI_MODULE_PATH "/") + QLatin1String(fileName));
    // Every symbol resolved now: a module that does not fit its libraries fails here with a message, not later
    // halfway through a command.
    void *handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        problem = QString::fromLocal8Bit(::dlerror());
        return nullptr;
    }
    using Entry = const Module *(*)();
    const auto entry = reinterpret_cast<Entry>(::dlsym(handle, entryPoint));
    const Module *module = entry ? entry() : nullptr;
    if (!module) {
        problem = QStringLiteral("%1 is not a module of orbika-cli").arg(path);
    } else if (std::strcmp(module->version, ORBIKA_CLI_MODULE_VERSION) != 0) {
        problem = QStringLiteral("%1 belongs to version %2, not %3")
                      .arg(path, QLatin1String(module->version), QLatin1String(ORBIKA_CLI_MODULE_VERSION));
        module = nullptr;
    }
    // Never unloaded: what a module made (the application, its fonts) lives until the program ends.
    return module;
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
    const orbika::CliChartModule *chart = nullptr;
    QString chartProblem;
    if (drawsChart(argc, argv)) {
        chart = loadModule<orbika::CliChartModule>("orbika-cli-chart.so", "orbika_cli_chart_module", chartProblem);
        if (chart)
            application.reset(chart->makeApplication(argc, argv));
    }
    if (!application)
        application = std::make_unique<QCoreApplication>(argc, argv);
    const QCoreApplication &app = *application;
    orbika::CliPainting painting;
    painting.writeEstimateChart = [chart, &chartProblem](const QString &path, const orbika::EstimateTrace &trace,
                                                         orbika::Language language) {
        if (!chart)
            return QStringLiteral("%1 cannot be written: %2").arg(path, chartProblem);
        return chart->writeEstimateChart(path, trace, language);
    };
    painting.writeCohortChart = [chart, &chartProblem](const QString &path, const orbika::CohortAnalysis &analysis,
                                                       orbika::Language language) {
        if (!chart)
            return QStringLiteral("%1 cannot be written: %2").arg(path, chartProblem);
        return chart->writeCohortChart(path, analysis, language);
    };
    painting.writeCaseSummary = [chart, &chartProblem](const QString &path, const orbika::CaseSummary &summary) {
        if (!chart)
            return QStringLiteral("%1 cannot be written: %2").arg(path, chartProblem);
        return chart->writeCaseSummary(path, summary);
    };
    orbika::CliTransfers transfers;
    transfers.command = [](const QString &name, QString &problem) -> const orbika::CliCommand * {
        const auto *module =
            loadModule<orbika::CliTransfersModule>("orbika-cli-transfers.so", "orbika_cli_transfers_module", problem);
        return module ? module->command(name) : nullptr;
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
        const int code = orbika::runCli(args, typed, out, err, painting, transfers);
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
    if (orbika::commandReadsPassword(args.value(0)) && orbika::stdinIsTerminal()) {
        QByteArray password = orbika::readHiddenLine("Password: ");
        return runWithTyped(password);
    }
    return closeStandardOutput(orbika::runCli(args, in, out, err, painting, transfers), err);
}
