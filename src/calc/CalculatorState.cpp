#include "CalculatorState.h"

#include "ResultDisplay.h"

namespace orbika {

CalculatorState::CalculatorState(QObject *parent)
    : QObject(parent)
{
}

void CalculatorState::changeInputs(const StagingInputs &inputs)
{
    if (inputs == m_inputs)
        return;
    m_inputs = inputs;
    emit inputsChanged();
}

void CalculatorState::setInputs(const StagingInputs &inputs)
{
    StagingInputs next = m_inputs;
    for (int g = 0; g < GroupCount; ++g)
        next.selectByCode(static_cast<Group>(g), inputs.code(static_cast<Group>(g)));
    const auto tnm = [](const QStringList &items, const QString &text, const QString &recorded, QString &item,
                        QString &recordedNext) {
        item = matchTnmItem(items, text);
        recordedNext = !item.isEmpty() ? QString() : recorded.isEmpty() ? text : recorded;
    };
    tnm(tnmTItems(), inputs.tnmT, inputs.recordedT, next.tnmT, next.recordedT);
    tnm(tnmNItems(), inputs.tnmN, inputs.recordedN, next.tnmN, next.recordedN);
    tnm(tnmMItems(), inputs.tnmM, inputs.recordedM, next.tnmM, next.recordedM);
    next.id = inputs.id;
    changeInputs(next);
}

void CalculatorState::setOption(Group group, int code)
{
    StagingInputs next = m_inputs;
    if (next.selectByCode(group, code))
        changeInputs(next);
}

void CalculatorState::setTnm(TnmPart part, const QString &text)
{
    StagingInputs next = m_inputs;
    // A new choice in the list replaces what a loaded report recorded there. The list emptied to show such a
    // report says the text it already had, and keeps it.
    const auto choose = [&text](QString &item, QString &recorded) {
        if (item == text)
            return;
        item = text;
        recorded.clear();
    };
    switch (part) {
    case TnmPart::T: choose(next.tnmT, next.recordedT); break;
    case TnmPart::N: choose(next.tnmN, next.recordedN); break;
    case TnmPart::M: choose(next.tnmM, next.recordedM); break;
    }
    changeInputs(next);
}

void CalculatorState::setId(const QString &id)
{
    StagingInputs next = m_inputs;
    next.id = id;
    changeInputs(next);
}

void CalculatorState::reset()
{
    StagingInputs next = m_inputs;
    for (int g = 0; g < GroupCount; ++g)
        next.selectByCode(static_cast<Group>(g), 1); // the first option of every group
    next.id.clear();
    next.tnmT = tnmTItems().first();
    next.tnmN = tnmNItems().first();
    next.tnmM = tnmMItems().first();
    next.recordedT.clear();
    next.recordedN.clear();
    next.recordedM.clear();
    changeInputs(next);
}

void CalculatorState::clearIdentity()
{
    StagingInputs next = m_inputs;
    next.id.clear();
    next.tnmT.clear();
    next.tnmN.clear();
    next.tnmM.clear();
    next.recordedT.clear();
    next.recordedN.clear();
    next.recordedM.clear();
    changeInputs(next);
}

void CalculatorState::setAccuracies(const TestAccuracies &accuracies)
{
    if (accuracies == m_accuracies)
        return;
    m_accuracies = accuracies;
    emit accuraciesChanged();
}

void CalculatorState::recompute()
{
    const double value = runEstimate(m_inputs, m_accuracies, &m_trace);
    emit computed();
    setEstimate(value);
}

void CalculatorState::setEstimate(double value)
{
    m_estimate = describeEstimate(value, m_inputs).value;
    emit estimateChanged();
}

} // namespace orbika
