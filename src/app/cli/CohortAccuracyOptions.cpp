#include "CohortAccuracyOptions.h"

#include "app/LocalSettings.h"
#include "app/ProxyPasswordProtection.h"
#include "app/cli/CliIo.h"
#include "reports/CohortAccuracyText.h"

#include <QDir>

namespace orbika {

QList<CliOption> CohortAccuracyOptions::options()
{
    return {CliOption::flag(QStringLiteral("--accuracy")),
            CliOption::withValue(QStringLiteral("--proposed-settings"), QStringLiteral("FILE"), [](const QString &v) {
                return v.isEmpty() ? QStringLiteral("--proposed-settings needs a file name") : QString();
            })};
}

QStringList CohortAccuracyOptions::help()
{
    return {
        QStringLiteral("--accuracy adds each test's accuracy at this centre (CT, PET-CT after a CT that"),
        QStringLiteral("was not positive and after one that was, TBNA, EBUS/EUS) against a reference"),
        QStringLiteral("standard that takes a positive cytology as proof: the 2x2 counts, sensitivity"),
        QStringLiteral("and specificity with Wilson and exact intervals, the likelihood ratios, the"),
        QStringLiteral("figures on operated reports alone and the value in the settings; the whole-"),
        QStringLiteral("percent accuracies it proposes for tests with 10 involved and 10 not involved"),
        QStringLiteral("verified reports, with the figures they would give; and, with 3 accounts or"),
        QStringLiteral("more, the proposal cross-validated across accounts. --proposed-settings FILE"),
        QStringLiteral("writes a settings file with the proposed accuracies (the other lines from"),
        QStringLiteral("--settings, or the defaults), and exits with 1 where no test has enough."),
    };
}

CohortAccuracyOptions::CohortAccuracyOptions(const CliArguments &args, const CohortFilter &filter)
    : m_accuracy(args.isSet(QStringLiteral("--accuracy")))
    , m_proposedPath(args.value(QStringLiteral("--proposed-settings")))
{
    if (m_accuracy || !m_proposedPath.isEmpty())
        m_reader.emplace(filter);
}

QString CohortAccuracyOptions::refusal(const QList<CommandInput> &inputs) const
{
    return m_proposedPath.isEmpty() ? QString() : outputOverInput(m_proposedPath, "the proposed settings", inputs);
}

void CohortAccuracyOptions::add(QByteArrayView report)
{
    if (m_reader)
        m_reader->add(report);
}

int CohortAccuracyOptions::finish(const TestAccuracies &current, QIODevice &err)
{
    if (!m_reader)
        return 0;
    m_analysis = analyseAccuracy(m_reader->finish(), current);
    if (m_proposedPath.isEmpty() || m_analysis.proposal)
        return 0;
    write(err,
          QStringLiteral("orbika-cli: %1 not written: no test has %2 involved and %2 not involved reports "
                         "verified by the reference standard\n")
              .arg(QDir::toNativeSeparators(m_proposedPath))
              .arg(MinimumVerifiedForProposal));
    return 1;
}

int CohortAccuracyOptions::writeProposal(const QString &settingsPath, const QString &chartPath, QIODevice &err) const
{
    if (m_proposedPath.isEmpty() || !m_analysis.proposal)
        return 0;
    const ProxyPasswordProtection protection(ProxyPasswordProtection::defaultKeyFolder());
    const SettingsWriteResult written =
        writeSettingsWithAccuracies(m_proposedPath, settingsPath, *m_analysis.proposal, &protection);
    if (!written.ok()) {
        QString message = written.message(QDir::toNativeSeparators(m_proposedPath));
        if (!chartPath.isEmpty())
            message += QStringLiteral(" (the chart %1 was written)").arg(QDir::toNativeSeparators(chartPath));
        write(err, QStringLiteral("orbika-cli: %1\n").arg(message));
        return 1;
    }
    return 0;
}

QByteArray CohortAccuracyOptions::json(const QByteArray &cohortJson) const
{
    return m_accuracy ? withAccuracyMember(cohortJson, m_analysis) : cohortJson;
}

QString CohortAccuracyOptions::summary(const QString &cohortSummary, Language language) const
{
    return m_accuracy ? cohortSummary + accuracySummary(m_analysis, language) : cohortSummary;
}

} // namespace orbika
