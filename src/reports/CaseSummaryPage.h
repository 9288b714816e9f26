#pragma once

#include "base/WholeFile.h"
#include "reports/CaseSummary.h"

#include <QByteArray>
#include <QLocale>
#include <QPageSize>
#include <QRectF>

class QPagedPaintDevice;
class QPainter;

namespace orbika {

// The case summary laid out on one page with QPainter (QtGui, no widget): the window prints and saves it, orbika-cli
// writes it, all with the same drawing. Text stays text and the chart stays lines, so the PDF reads aloud and zooms.

// The paper of the locale: Letter where the measures are the US ones, A4 everywhere else.
QPageSize caseSummaryPageSize(const QLocale &locale = QLocale());

// Draws the summary into `area`, in points.
void paintCaseSummary(QPainter &painter, const QRectF &area, const CaseSummary &summary);

// Draws the summary on the current page of a printer or a PDF writer, whose margins it sets. False when the device
// cannot be painted on.
bool paintCaseSummaryPage(QPagedPaintDevice &device, const CaseSummary &summary);

// The summary as the bytes of a one-page PDF.
QByteArray caseSummaryPdf(const CaseSummary &summary, const QPageSize &pageSize = caseSummaryPageSize());

// Writes the PDF whole or not at all.
FileSaveResult saveCaseSummaryPdf(const QString &path, const CaseSummary &summary,
                                  const QPageSize &pageSize = caseSummaryPageSize());

} // namespace orbika
