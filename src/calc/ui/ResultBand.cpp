#include "ResultBand.h"

#include "base/UiTexts.h"
#include "base/ui/AnchoredCanvas.h"
#include "base/ui/Pictures.h"
#include "calc/CalculatorState.h"
#include "calc/ResultDisplay.h"
#include "calc/ui/ResultSquare.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace orbika::ui {

namespace {

QColor bandColour(BandColour colour)
{
    switch (colour) {
    case BandColour::Lime: return QColor(0, 255, 0);
    case BandColour::Yellow: return QColor(255, 255, 0);
    case BandColour::Red: return QColor(255, 0, 0);
    }
    return {};
}

} // namespace

ResultBand::ResultBand(const CalculatorState &state, const UiTexts &texts, AnchoredCanvas *canvas, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_texts(texts)
    , m_canvas(canvas)
{
    connect(&m_state, &CalculatorState::estimateChanged, this, &ResultBand::show);
}

void ResultBand::build()
{
    addLabel(m_canvas, "tt12", QString(), {27, 420, 600, 20}, "column");
    m_progress = new QProgressBar(m_canvas);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    m_canvas->place(m_progress, {27, 444, 600, 20});

    auto *reset = new QPushButton(m_canvas);
    reset->setObjectName(QStringLiteral("b1"));
    // Enter on the focused button presses it, as Space does.
    reset->setAutoDefault(true);
    m_canvas->place(reset, {637, 441, 100, 26});
    connect(reset, &QPushButton::clicked, this, &ResultBand::resetRequested);

    m_marker = new QLabel(m_canvas);
    m_marker->setObjectName(QStringLiteral("imgcursor"));
    m_canvas->place(m_marker, {markerLeft(4), 466, 19, 14}, AnchoredCanvas::Anchor::Bottom);
    m_marker->setPixmap(resultMarker());
    m_marker->setAccessibleName(QStringLiteral("Estimate marker"));

    m_resultFrame = new QFrame(m_canvas);
    m_resultFrame->setObjectName(QStringLiteral("Shape2"));
    m_canvas->place(m_resultFrame, {27, 484, 715, 130});
    m_title = addLabel(m_resultFrame, "lbl_titolo", QString(), {12, 12, 580, 24}, "resultTitle");
    m_comment = addLabel(m_resultFrame, "lbl_testo", QString(), {12, 42, 575, 60}, "resultText");
    m_comment->setWordWrap(true);
    m_comment->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_square = new ResultSquare(m_resultFrame);
    m_square->setGeometry(604, 32, 97, 65);
    m_square->percentLabel()->setProperty("role", QStringLiteral("percent"));
}

void ResultBand::show()
{
    const EstimateDisplay d = describeEstimate(m_state.estimate(), m_state.inputs());
    m_square->percentLabel()->setText(d.showPercent ? QString::number(d.percent) + u'%' : QString());
    m_progress->setValue(d.percent);
    const ResultBandGeometry geometry{15, m_progress->width(), m_resultFrame->x()};
    m_marker->move(markerLeft(m_progress->value(), geometry), m_marker->y());
    m_square->setColour(bandColour(d.colour));
    m_comment->setText(m_texts.text(d.commentKey));
    m_title->setText(m_texts.text(d.titleKey));
    m_shown = {d, m_title->text(), m_comment->text()};
    emit shown();
}

} // namespace orbika::ui
