#pragma once

#include "base/Languages.h"
#include "reports/ReportText.h"

#include <QByteArray>

#include <span>

namespace orbika {

// The report fields as variables for statistics software and data capture (REDCap): one variable per tag of a
// report, with a name that R, Stata, SPSS and REDCap all take as it is (lower case, digits, "_"), and for a coded
// field its codes with the labels of the window's options in both languages. The tidy export writes these names,
// the import reads them, and docs/ holds the dictionary as the program makes it (a test keeps the two alike).

enum class VariableKind {
    Text, // the ID, the account, the program's version: text as the report holds it
    Code, // one of the group's codes, 1 to its count
    Tnm, // an item of the pathologic T, N or M list
    Date // the day the report was recorded
};

struct VariableCode
{
    int code = 0;
    const char *english = "";
    const char *italian = "";
    const char *alias = nullptr; // another spelling the import takes ("Sì" for "Si"), or none
};

struct DictionaryVariable
{
    const char *name; // "location"
    ReportTag tag;
    VariableKind kind;
    const char *english; // the label of the field: the caption of its group in the window
    const char *italian;
    std::span<const VariableCode> codes; // Code only
    const char *exportColumn; // the column of the program's own spreadsheet export ("posizione")
};

// The eighteen variables, in the order of the tidy export's columns.
std::span<const DictionaryVariable> dataDictionary();
// The variable of a tag.
const DictionaryVariable &dictionaryVariable(ReportTag tag);

// The columns the tidy export adds after the variables: computed, never read back.
struct ComputedColumn
{
    const char *name;
    const char *english;
    const char *italian;
};
std::span<const ComputedColumn> computedColumns();

// The TNM list of a Tnm variable.
const QStringList &tnmItemsOf(ReportTag tag);

// The dictionary as a REDCap data dictionary, labels in `language`: REDCap's eighteen columns, one row per
// variable, radio buttons for the codes, text for the rest (a date validated as YYYY-MM-DD). UTF-8, CR LF.
QByteArray redcapDataDictionary(Language language);
// The dictionary as a Markdown page for coordinators: each variable, its codes, both languages.
QByteArray dataDictionaryMarkdown();

} // namespace orbika
