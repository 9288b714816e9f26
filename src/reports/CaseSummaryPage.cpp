#include "CaseSummaryPage.h"

#include "calc/EstimateChart.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextOption>

#include <algorithm>

namespace orbika {

namespace {

constexpr double MarginMm = 15;
constexpr double Gap = 6; // between sections, in points
constexpr double ChartScale = 0.6; // the chart as the log window draws it, 600 by 400, to 360 by 240 points
constexpr int PdfResolution = 1200;

const QColor TextColour(0, 0, 0);
const QColor MutedColour(70, 70, 70);
const QColor RuleColour(150, 150, 150);

QColor squareColour(BandColour colour)
{
    switch (colour) {
    case BandColour::Lime: return QColor(0, 255, 0);
    case BandColour::Yellow: return QColor(255, 255, 0);
    case BandColour::Red: return QColor(255, 0, 0);
    }
    return Qt::white;
}

// Writes down the page: each text below the one before, wrapped to the width it is given.
class PageWriter
{
public:
    PageWriter(QPainter &painter, const QRectF &area)
        : m_painter(painter)
        , m_area(area)
        , m_y(area.top())
        // A point size is scaled by the device's resolution before the painter's scale to points applies.
        , m_pointFactor(painter.device() ? 72.0 / painter.device()->logicalDpiY() : 1.0)
    {
    }

    QFont font(double points, bool bold = false) const
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setStyleHint(QFont::SansSerif);
        font.setPointSizeF(points * m_pointFactor);
        font.setBold(bold);
        // A ligature ("fi") would reach a reader of the PDF's text as one character that no search finds.
        font.setStyleStrategy(QFont::PreferNoShaping);
        return font;
    }

    double y() const { return m_y; }
    void setY(double y) { m_y = y; }
    void skip(double points) { m_y += points; }

    // Returns the height the text took, at most `maxHeight` (the rest is cut off); -1: down to the page's end.
    double text(const QString &text, const QFont &font, double left, double width, const QColor &colour = TextColour,
                Qt::Alignment alignment = Qt::AlignLeft, double maxHeight = -1)
    {
        if (text.isEmpty())
            return 0;
        m_painter.setFont(font);
        m_painter.setPen(colour);
        const double room = m_area.bottom() - m_y;
        const QRectF box(left, m_y, width, maxHeight < 0 ? room : std::min(maxHeight, room));
        const QTextOption option = wrapping(alignment);
        const double height = std::min(m_painter.boundingRect(box, text, option).height(), box.height());
        m_painter.save();
        m_painter.setClipRect(box);
        m_painter.drawText(box, text, option);
        m_painter.restore();
        m_y += height;
        return height;
    }
    double line(const QString &line, const QFont &font, const QColor &colour = TextColour)
    {
        return text(line, font, m_area.left(), m_area.width(), colour);
    }
    // A line of text the user typed, which may be long and without a blank: the font made smaller until the line
    // takes no more than `lines` lines of `font`, so that what follows stays on the page.
    double fittedLine(const QString &line, QFont font, int lines)
    {
        const QRectF box(m_area.left(), m_y, m_area.width(), m_area.bottom() - m_y);
        m_painter.setFont(font);
        const double maxHeight =
            m_painter.boundingRect(box, QStringLiteral("M"), wrapping(Qt::AlignLeft)).height() * lines;
        const double smallest = 5 * m_pointFactor;
        while (font.pointSizeF() > smallest
               && m_painter.boundingRect(box, line, wrapping(Qt::AlignLeft)).height() > maxHeight) {
            font.setPointSizeF(std::max(smallest, font.pointSizeF() * 0.9));
            m_painter.setFont(font);
        }
        return text(line, font, m_area.left(), m_area.width(), TextColour, Qt::AlignLeft, maxHeight);
    }
    void rule()
    {
        m_y += 2;
        m_painter.setPen(QPen(RuleColour, 0.5));
        m_painter.drawLine(QPointF(m_area.left(), m_y), QPointF(m_area.right(), m_y));
        m_y += 4;
    }

private:
    // Between words, and inside a word too long for the width: an ID of 60 letters must not run off the page.
    static QTextOption wrapping(Qt::Alignment alignment)
    {
        QTextOption option(alignment);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        return option;
    }

    QPainter &m_painter;
    QRectF m_area;
    double m_y;
    double m_pointFactor;
};

// A column of "caption: value (detail)" lines under its heading; returns where it ends.
double paintItems(PageWriter &page, double top, double left, double width, const QString &heading,
                  const QList<CaseSummaryItem> &items)
{
    page.setY(top);
    page.text(heading, page.font(10, true), left, width);
    page.skip(2);
    const QFont captionFont = page.font(8.5);
    const QFont valueFont = page.font(8.5, true);
    const double captionWidth = width * 0.55;
    for (const CaseSummaryItem &item : items) {
        const double rowTop = page.y();
        const double captionHeight = page.text(item.caption + u':', captionFont, left, captionWidth, MutedColour);
        page.setY(rowTop);
        const double valueHeight = page.text(item.value, valueFont, left + captionWidth, width - captionWidth);
        double detailHeight = 0;
        if (!item.detail.isEmpty()) {
            detailHeight =
                page.text(item.detail, page.font(7.5), left + captionWidth, width - captionWidth, MutedColour);
        }
        page.setY(rowTop + std::max(captionHeight, valueHeight + detailHeight) + 1.5);
    }
    return page.y();
}

} // namespace

QPageSize caseSummaryPageSize(const QLocale &locale)
{
    return QPageSize(locale.measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter : QPageSize::A4);
}

void paintCaseSummary(QPainter &painter, const QRectF &area, const CaseSummary &s)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PageWriter page(painter, area);
    const double left = area.left();
    const double width = area.width();

    // Who made it, when, of which report.
    page.line(s.title, page.font(16, true));
    page.skip(2);
    page.line(s.madeLine, page.font(8.5), MutedColour);
    page.line(s.accountLine, page.font(8.5), MutedColour);
    page.fittedLine(s.idLine, page.font(10, true), 3);
    page.rule();

    // The inputs, in the window's two columns.
    const double columnsTop = page.y();
    const double columnWidth = (width - 2 * Gap) / 2;
    const double initialEnd = paintItems(page, columnsTop, left, columnWidth, s.initialDataHeading, s.initialData);
    const double pathwayEnd =
        paintItems(page, columnsTop, left + columnWidth + 2 * Gap, columnWidth, s.pathwayHeading, s.pathway);
    page.setY(std::max(initialEnd, pathwayEnd));
    page.rule();

    // The estimate as the result square shows it.
    page.line(s.estimateHeading, page.font(10, true));
    page.skip(3);
    const QRectF square(left, page.y(), 90, 56);
    painter.fillRect(square, squareColour(s.colour));
    painter.setPen(QPen(Qt::black, 0.5));
    painter.drawRect(square);
    if (!s.squareText.isEmpty()) {
        painter.setFont(page.font(26, true));
        painter.setPen(TextColour);
        painter.drawText(square, Qt::AlignCenter, s.squareText);
    }
    const double textLeft = square.right() + 2 * Gap;
    const double textWidth = area.right() - textLeft;
    const double resultTop = page.y();
    page.text(s.decidingResult, page.font(8.5, true), textLeft, textWidth);
    page.text(s.bandText, page.font(8.5), textLeft, textWidth, MutedColour);
    page.skip(1);
    page.text(s.resultTitle, page.font(11, true), textLeft, textWidth);
    page.text(s.resultComment, page.font(9), textLeft, textWidth);
    page.setY(std::max(page.y(), resultTop + square.height()));
    page.rule();

    // The chart of the estimate step by step, and beside it the pathologic stage.
    page.line(s.chartHeading, page.font(10, true));
    page.skip(2);
    const double chartTop = page.y();
    const QSizeF chartSize(EstimateChartSize.width() * ChartScale, EstimateChartSize.height() * ChartScale);
    painter.save();
    painter.translate(left, chartTop);
    painter.scale(ChartScale, ChartScale);
    paintEstimateChart(painter, QRect(QPoint(0, 0), EstimateChartSize), s.trace, s.language, s.decimalPoint);
    painter.restore();
    painter.setPen(QPen(RuleColour, 0.5));
    painter.drawRect(QRectF(QPointF(left, chartTop), chartSize));
    if (!s.stageHeading.isEmpty()) {
        const double stageLeft = left + chartSize.width() + 2 * Gap;
        const double stageWidth = area.right() - stageLeft;
        page.setY(chartTop);
        page.text(s.stageHeading, page.font(10, true), stageLeft, stageWidth);
        page.skip(2);
        page.text(s.tnmText, page.font(11, true), stageLeft, stageWidth);
        page.skip(1);
        page.text(s.stageText, page.font(9), stageLeft, stageWidth);
        page.text(s.stageNote, page.font(8), stageLeft, stageWidth, MutedColour);
    }
    page.setY(chartTop + chartSize.height());
    page.skip(2);
    page.rule();

    // The accuracies the estimate was worked out with.
    page.line(s.accuraciesHeading, page.font(10, true));
    page.skip(2);
    const double columns[] = {0, 0.28, 0.46, 0.64, 0.82, 1};
    const auto row = [&](const QStringList &cells, const QFont &font) {
        const double top = page.y();
        double height = 0;
        for (int c = 0; c < cells.size() && c < 5; ++c) {
            page.setY(top);
            const double cellLeft = left + width * 0.6 * columns[c];
            height = std::max(height,
                              page.text(cells[c], font, cellLeft, width * 0.6 * (columns[c + 1] - columns[c]),
                                        TextColour, c == 0 ? Qt::AlignLeft : Qt::AlignRight));
        }
        page.setY(top + height + 1);
    };
    row(s.accuracyColumns, page.font(8, true));
    for (const CaseSummaryAccuracy &a : s.accuracies) {
        row({a.test, QString::number(a.sensitivity), QString::number(a.specificity), a.ratioPositive, a.ratioNegative},
            page.font(8));
    }
    page.skip(2);
    page.line(s.accuraciesSource, page.font(8.5, true));
    page.rule();

    // What the page is and is not.
    for (const QString &line : s.footer)
        page.line(line, page.font(7.5), MutedColour);
    painter.restore();
}

bool paintCaseSummaryPage(QPagedPaintDevice &device, const CaseSummary &summary)
{
    device.setPageMargins(QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // The painter starts at the corner of the printable area, in the device's dots: the page is laid out in points.
    const QRectF area = device.pageLayout().paintRect(QPageLayout::Point);
    painter.scale(device.logicalDpiX() / 72.0, device.logicalDpiY() / 72.0);
    paintCaseSummary(painter, QRectF(QPointF(0, 0), area.size()), summary);
    return painter.end();
}

QByteArray caseSummaryPdf(const CaseSummary &summary, const QPageSize &pageSize)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(PdfResolution);
        writer.setPageSize(pageSize);
        writer.setTitle(summary.documentTitle);
        writer.setCreator(QStringLiteral("Orbika Project"));
        if (!paintCaseSummaryPage(writer, summary))
            return {};
    }
    return pdf;
}

FileSaveResult saveCaseSummaryPdf(const QString &path, const CaseSummary &summary, const QPageSize &pageSize)
{
    const QByteArray pdf = caseSummaryPdf(summary, pageSize);
    if (pdf.isEmpty())
        return {false, QStringLiteral("%1 cannot be written: the page could not be drawn").arg(path)};
    return saveFileWhole(path, pdf);
}

} // namespace orbika
