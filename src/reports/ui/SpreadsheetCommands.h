#pragma once

#include <QString>

class QWidget;

namespace orbika {
class ReportSession;
} // namespace orbika

namespace orbika::ui {

class ReportListPanel;

// The report list's exchange with spreadsheets and statistics software, in the language of the list's messages.

// Asks for a spreadsheet (the tidy export, a REDCap raw export, the spreadsheet export) and appends its cases to the
// list. A file that cannot be imported, or whose rows all have errors, appends nothing and says why; with some rows
// in error it names each bad cell and asks whether to import the valid rows, the others then going to a rejects
// file beside the spreadsheet ("cases.csv" gives "cases.rejects.csv"). Then it says how many reports it appended,
// with the notes on columns, changes of case and duplicate IDs. False when nothing was appended.
bool importCasesFromSpreadsheet(ReportListPanel &panel, const ReportSession &session, QWidget *window);
bool importCasesFromSpreadsheet(ReportListPanel &panel, const ReportSession &session, QWidget *window,
                                const QString &path);

// Asks where to write the tidy export of the session's list (the estimates with its calculator's accuracies) and
// writes it.
void exportTidySpreadsheet(const ReportListPanel &panel, const ReportSession &session, QWidget *window);

} // namespace orbika::ui
