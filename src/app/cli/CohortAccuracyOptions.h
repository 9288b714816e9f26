#pragma once

#include "app/cli/CliCommand.h"
#include "app/cli/CommandFiles.h"
#include "base/UiTexts.h"
#include "reports/CohortAccuracy.h"

#include <QByteArray>
#include <QStringList>

#include <optional>

class QIODevice;

namespace orbika {

// The cohort command's test accuracy options: --accuracy adds the analysis of the test accuracies to the summary
// and the JSON object, --proposed-settings FILE writes a settings file with the accuracies it proposes.
class CohortAccuracyOptions
{
public:
    static QList<CliOption> options();
    static QStringList help();

    // The reports it analyses are those that pass `filter`, as for the cohort.
    CohortAccuracyOptions(const CliArguments &args, const CohortFilter &filter);

    // Why the settings file must not be written over one of the inputs; empty when it may.
    QString refusal(const QList<CommandInput> &inputs) const;
    void add(QByteArrayView report);
    // Analyses what was added. Returns 0, or 1 after a message on `err` when proposed settings are asked for and
    // there is nothing to propose.
    int finish(const TestAccuracies &current, QIODevice &err);
    // Writes the proposed settings, when asked for (on `settingsPath`'s other lines, or the defaults), after every
    // other output file, so that a failure before leaves none of them. Returns 0, or 1 after a message on `err`
    // that names the chart at `chartPath`, when there is one, as written already.
    int writeProposal(const QString &settingsPath, const QString &chartPath, QIODevice &err) const;

    QByteArray json(const QByteArray &cohortJson) const;
    QString summary(const QString &cohortSummary, Language language) const;

private:
    bool m_accuracy = false;
    QString m_proposedPath;
    std::optional<AccuracyCohortReader> m_reader;
    AccuracyAnalysis m_analysis;
};

} // namespace orbika
