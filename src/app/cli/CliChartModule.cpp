#include "app/cli/CliModules.h"
#include "calc/EstimateChart.h"
#include "reports/CaseSummaryPage.h"
#include "reports/CohortChart.h"
#include "reports/CohortForestPlot.h"

#include <QGuiApplication>

namespace {

// A script reads standard error for the command's own messages; the offscreen platform's remark on a missing
// runtime folder, which it does not need for drawing an image, is not one of them.
void quietPlatformRemarks(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
        return;
    qt_message_output(type, context, message);
}

QCoreApplication *makeApplication(int &argc, char **argv)
{
    // The chart is drawn into an image: no display is needed, nor wanted from a script or a server.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietPlatformRemarks);
    return new QGuiApplication(argc, argv);
}

QString writeEstimateChart(const QString &path, const orbika::EstimateTrace &trace, orbika::Language language)
{
    const orbika::FileSaveResult saved = orbika::saveEstimateChart(path, trace, language);
    return saved.ok ? QString() : saved.message;
}

QString writeCohortChart(const QString &path, const orbika::CohortAnalysis &analysis, orbika::Language language)
{
    const orbika::FileSaveResult saved = orbika::saveCohortPicture(path, analysis, language);
    return saved.ok ? QString() : saved.message;
}

QString writeCaseSummary(const QString &path, const orbika::CaseSummary &summary)
{
    const orbika::FileSaveResult saved = orbika::saveCaseSummaryPdf(path, summary);
    return saved.ok ? QString() : saved.message;
}

} // namespace

const orbika::CliChartModule *orbika_cli_chart_module()
{
    static const orbika::CliChartModule module{ORBIKA_CLI_MODULE_VERSION, makeApplication, writeEstimateChart,
                                               writeCohortChart, writeCaseSummary};
    return &module;
}
