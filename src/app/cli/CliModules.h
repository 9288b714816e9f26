#pragma once

#include "base/Languages.h"

#include <QString>
#include <QtGlobal>

class QCoreApplication;

namespace orbika {

class CliCommand;
struct CaseSummary;
struct CohortAnalysis;
struct EstimateTrace;

// The parts of orbika-cli that need big libraries are modules the tool loads only for the commands that use them,
// so that `help` or an estimate maps QtCore alone: each module is a shared object with one entry point, installed
// in a folder of its own beside the libraries. A module and the tool come from the same build and hand Qt and
// standard types to each other directly; `version` (ORBIKA_CLI_MODULE_VERSION) keeps a module of another version out.

// The charts of `estimate --chart` and `cohort --chart` and the page of `summary`: QtGui, fonts and a platform plugin.
struct CliChartModule
{
    const char *version;
    // The application of a command that draws: a QGuiApplication, which the fonts need, on a platform without a
    // display.
    QCoreApplication *(*makeApplication)(int &argc, char **argv);
    // Writes the chart of an estimate to a file; returns an empty text, or why it could not, naming the file.
    QString (*writeEstimateChart)(const QString &path, const EstimateTrace &trace, Language language);
    // Writes the calibration plot of a cohort to a file, the same way.
    QString (*writeCohortChart)(const QString &path, const CohortAnalysis &analysis, Language language);
    // Writes the PDF of a case summary on the locale's paper, the same way.
    QString (*writeCaseSummary)(const QString &path, const CaseSummary &summary);
};

// The server commands: libcurl and QtNetwork. The module's commands by their names; the tool knows them without
// loading it (app/cli/TransferCommandInfo.h), so that `help` maps none of it.
struct CliTransfersModule
{
    const char *version;
    const CliCommand *(*command)(const QString &name);
};

} // namespace orbika

// The entry points, one a module; the tool looks them up by these names.
extern "C" {
Q_DECL_EXPORT const orbika::CliChartModule *orbika_cli_chart_module();
Q_DECL_EXPORT const orbika::CliTransfersModule *orbika_cli_transfers_module();
}
