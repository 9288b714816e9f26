#pragma once

#include "calc/ResultDisplay.h"

#include <QObject>

class QFrame;
class QLabel;
class QProgressBar;

namespace orbika {
class CalculatorState;
class UiTexts;
} // namespace orbika

namespace orbika::ui {

class AnchoredCanvas;
class ResultSquare;

// The result band of the main window: the bar with its marker, the reset button, and the frame with the title,
// the comment and the coloured square. It shows the state's estimate whenever it changes.
class ResultBand : public QObject
{
    Q_OBJECT
public:
    // `texts` gives the title and the comment in the language last applied.
    ResultBand(const CalculatorState &state, const UiTexts &texts, AnchoredCanvas *canvas, QObject *parent);

    void build();
    void show(); // the state's estimate, as it is now
    const ShownResult &shownResult() const { return m_shown; }

signals:
    void resetRequested();
    void shown();

private:
    const CalculatorState &m_state;
    const UiTexts &m_texts;
    AnchoredCanvas *m_canvas;
    QProgressBar *m_progress = nullptr;
    QLabel *m_marker = nullptr;
    QFrame *m_resultFrame = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_comment = nullptr;
    ResultSquare *m_square = nullptr;
    ShownResult m_shown;
};

} // namespace orbika::ui
