// The transfers on their own, in one process and without their pauses, for bench/transfers.sh. Each runs RUNS
// times and prints the median time of the whole transfer (connect to disconnect) and of its file step:
//   bench-transfer upload CONFIG ACCOUNT FILE RUNS   stores FILE as the account's next database
//   bench-transfer download CONFIG ACCOUNT RUNS      fetches the account's newest database and decodes it
//   bench-transfer consolidate CONFIG RUNS           merges ZOLVEK and USER1 to USER40
//   bench-transfer wipe CONFIG RUNS                  deletes every database of ZOLVEK and USER1 to USER40
// ORBIKA_BENCH_PROXY=HOST:PORT sends every connection through that HTTP proxy (no proxy login).
#include "app/InstallationConfig.h"
#include "sync/ServerTransfers.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace orbika;

namespace {

// Notes when each step ends.
class TimingView : public TransferView
{
public:
    void showStep(const QString &text, int) override { marks.append({text, timer.nsecsElapsed()}); }
    void pause(int) override { }

    void start()
    {
        marks.clear();
        timer.start();
    }
    // Milliseconds from the step that starts with `from` to the one that starts with `to`.
    double between(const QString &from, const QString &to) const
    {
        qint64 begin = -1;
        for (const auto &[text, at] : marks) {
            if (begin < 0 && text.startsWith(from))
                begin = at;
            else if (begin >= 0 && text.startsWith(to))
                return double(at - begin) / 1e6;
        }
        return -1;
    }

    QElapsedTimer timer;
    QList<std::pair<QString, qint64>> marks;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int fail(const QString &message)
{
    std::fprintf(stderr, "bench-transfer: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return fail(QStringLiteral("usage: bench-transfer upload|download|consolidate CONFIG ..."));
    InstallationConfig config;
    if (const ConfigReadResult read = readInstallationConfig(args.at(1), config); !read.ok())
        return fail(read.message);

    QTemporaryDir work;
    TimingView view;
    TransferContext context;
    context.server = config.server;
    context.scramblerKey = config.scramblerKey;
    context.workingFolder = work.path();
    context.view = &view;
    if (const QByteArray proxy = qgetenv("ORBIKA_BENCH_PROXY"); !proxy.isEmpty()) {
        const qsizetype colon = proxy.lastIndexOf(':');
        context.proxy.enabled = true;
        context.proxy.host = QString::fromLatin1(proxy.left(colon));
        context.proxy.port = proxy.mid(colon + 1).toInt();
    }

    const QString mode = args.at(0);
    const int runs = std::max(1, args.last().toInt());
    std::vector<double> whole;
    std::vector<double> step;
    std::vector<double> decode;
    if (mode == QLatin1String("upload") && args.size() == 5) {
        for (int run = 0; run < runs; ++run) {
            // A hard link stands for the upload file the program writes first: only the transfer is timed.
            if (!QFile::link(args.at(3), context.temporaryPath(UploadFileName))
                && !QFile::copy(args.at(3), context.temporaryPath(UploadFileName)))
                return fail(QStringLiteral("cannot prepare the upload file"));
            view.start();
            const UploadResult result =
                runUpload(context, args.at(2), buildUploadName(args.at(2), QDateTime::currentDateTime()));
            whole.push_back(view.between(QStringLiteral("Connecting"), QStringLiteral("Disconnected")));
            step.push_back(view.between(QStringLiteral("/"), QStringLiteral("Upload completed!")));
            if (!result.ok)
                return fail(result.error);
        }
        std::printf("%.1f %.1f\n", median(whole), median(step));
        return 0;
    }
    if (mode == QLatin1String("download") && args.size() == 4) {
        for (int run = 0; run < runs; ++run) {
            view.start();
            const DownloadResult result = runDownload(context, args.at(2));
            if (result.status != DownloadResult::Status::Downloaded)
                return fail(result.error.isEmpty() ? QStringLiteral("no database") : result.error);
            whole.push_back(view.between(QStringLiteral("Setting FTP parameters"), QStringLiteral("Disconnected.")));
            step.push_back(view.between(result.remoteName, QStringLiteral("Download completed")));
            decode.push_back(view.between(QStringLiteral("Download completed"), QStringLiteral("Disconnected.")));
        }
        std::printf("%.1f %.1f %.1f\n", median(whole), median(step), median(decode));
        return 0;
    }
    if (mode == QLatin1String("consolidate") && args.size() == 3) {
        std::vector<double> times;
        qsizetype reports = 0;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            const ConsolidationResult result = runConsolidation(context);
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
            if (!result.ok)
                return fail(result.error);
            reports = result.entries.size();
        }
        std::sort(times.begin(), times.end());
        std::printf("consolidation of 41 folders, %lld reports, without pauses: median %.0f ms, min %.0f ms, "
                    "max %.0f ms over %zu runs\n",
                    static_cast<long long>(reports), times[times.size() / 2], times.front(), times.back(),
                    times.size());
        return 0;
    }
    if (mode == QLatin1String("wipe") && args.size() == 3) {
        std::vector<double> times;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            const WipeResult result = runWipe(context);
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
            if (!result.ok)
                return fail(result.error);
        }
        std::sort(times.begin(), times.end());
        std::printf("wipe of 41 folders without pauses: median %.0f ms, min %.0f ms, max %.0f ms over %zu runs\n",
                    times[times.size() / 2], times.front(), times.back(), times.size());
        return 0;
    }
    return fail(QStringLiteral("usage: bench-transfer upload CONFIG ACCOUNT FILE RUNS | download CONFIG ACCOUNT RUNS | "
                               "consolidate CONFIG RUNS | wipe CONFIG RUNS"));
}
