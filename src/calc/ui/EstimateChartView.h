#pragma once

#include "base/UiTexts.h"
#include "calc/Estimate.h"

#include <QImage>
#include <QWidget>

#include <optional>

class QAction;

namespace orbika::ui {

// The chart of the last estimate, beside the lines of the calculation log; "Copy chart" in its context menu puts
// the picture on the clipboard.
class EstimateChartView : public QWidget
{
    Q_OBJECT
public:
    explicit EstimateChartView(QWidget *parent = nullptr);

    void setTrace(const EstimateTrace &trace, QChar decimalPoint = u'.');
    const std::optional<EstimateTrace> &trace() const { return m_trace; }

    void applyLanguage(Language language);
    Language language() const { return m_language; }

    // The picture as the clipboard receives it; null before the first estimate.
    QImage image() const;
    QAction *copyAction() const { return m_copy; }
    void copyToClipboard();

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::optional<EstimateTrace> m_trace;
    QChar m_decimalPoint = u'.';
    Language m_language = FallbackLanguage;
    QAction *m_copy;
};

} // namespace orbika::ui
