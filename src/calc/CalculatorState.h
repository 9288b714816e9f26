#pragma once

#include "Estimate.h"
#include "StagingInputs.h"
#include "TestAccuracy.h"

#include <QObject>

namespace orbika {

// What the calculator holds: the staging inputs with the pathologic TNM and the ID, the test accuracies the
// estimate reads, the estimate with its trace. The windows write to it and render it; nothing here knows a widget.
//
// The estimate is computed when asked (recompute), not on every change: typing an ID or choosing a TNM item leaves
// the shown estimate as it is, and new accuracies take effect with the next change of an option.
class CalculatorState : public QObject
{
    Q_OBJECT
public:
    enum class TnmPart { T, N, M };

    explicit CalculatorState(QObject *parent = nullptr);

    const StagingInputs &inputs() const { return m_inputs; }
    // As a report or a code loads: a code its group does not have leaves that group as it is, and a TNM text
    // becomes the list item it matches regardless of case, or empty.
    void setInputs(const StagingInputs &inputs);
    void setOption(Group group, int code); // a code the group does not have changes nothing
    void setTnm(TnmPart part, const QString &text); // taken as it is: the lists offer only their items
    void setId(const QString &id);
    // Every option back to its first one (mediastinoscopy/VATS to "not done"), no ID, the TNM lists at "?".
    void reset();
    // What a sign-out leaves for the next account: no ID and no TNM item chosen; the options stay.
    void clearIdentity();

    const TestAccuracies &accuracies() const { return m_accuracies; }
    void setAccuracies(const TestAccuracies &accuracies);

    // The estimate as the result band shows it: clamped to 1..99 once shown.
    double estimate() const { return m_estimate; }
    const EstimateTrace &trace() const { return m_trace; }
    // Runs the estimate on the inputs and the accuracies, then shows it.
    void recompute();
    // Shows a given value in place of the computed one (the "Test res" item, a session's start).
    void setEstimate(double value);

signals:
    void inputsChanged();
    // A new estimate was computed (its trace is new); estimateChanged follows.
    void computed();
    void estimateChanged();
    // New test accuracies; the shown estimate takes them with the next computation.
    void accuraciesChanged();

private:
    void changeInputs(const StagingInputs &inputs);

    StagingInputs m_inputs;
    TestAccuracies m_accuracies;
    EstimateTrace m_trace;
    double m_estimate = 4.0;
};

} // namespace orbika
