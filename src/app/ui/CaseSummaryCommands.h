#pragma once

#include <functional>

class QPrinter;
class QWidget;

namespace orbika::ui {

class MainWindow;

// Run > Save case summary as PDF... and Run > Print case summary...: the case the window holds on one page, for
// every role, a guest's too.
void saveCaseSummaryAsPdf(MainWindow &window);
void printCaseSummary(MainWindow &window);

// Tests answer the print dialog here instead of a person: the answer sets up the printer (a PDF file, say) and says
// whether to print. Empty: Qt's print dialog.
using PrintDialogAnswer = std::function<bool(QPrinter &printer, QWidget *parent)>;
void setPrintDialogAnswer(PrintDialogAnswer answer);

} // namespace orbika::ui
