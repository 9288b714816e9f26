#pragma once

#include "base/Languages.h"

#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;

namespace orbika {

class CliCommand;
struct CaseSummary;
struct CohortAnalysis;
struct EstimateTrace;

// What the command line can do only with Qt's painting, which the core does not link: orbika-cli fills it in.
struct CliPainting
{
    // Writes the chart of an estimate to a file; returns an empty text, or why it could not, naming the file.
    std::function<QString(const QString &path, const EstimateTrace &trace, Language language)> writeEstimateChart;
    // Writes the calibration plot of a cohort to a file, the same way.
    std::function<QString(const QString &path, const CohortAnalysis &analysis, Language language)> writeCohortChart;
    // Writes the one-page PDF of a case summary, the same way.
    std::function<QString(const QString &path, const CaseSummary &summary)> writeCaseSummary;
};

// The server commands (upload, download, consolidate, check-connection) need libcurl and QtNetwork, which the core
// does not link either: orbika-cli fills this in with the transfers module's commands (transferCommand).
struct CliTransfers
{
    // The module's command of that name; null, with why in `problem`, when the module cannot be had.
    std::function<const CliCommand *(const QString &name, QString &problem)> command;
};

// The command-line tool: `args` without the program name. Returns the exit code.
int runCli(const QStringList &args, QIODevice &in, QIODevice &out, QIODevice &err, const CliPainting &painting = {},
           const CliTransfers &transfers = {});

// Whether the command reads the account's password from standard input.
bool commandReadsPassword(const QString &command);

} // namespace orbika
