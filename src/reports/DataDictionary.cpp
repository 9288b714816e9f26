#include "DataDictionary.h"

#include "calc/StagingInputs.h"

#include <QStringList>

#include <algorithm>
#include <iterator>

namespace orbika {

namespace {

constexpr VariableCode locationCodes[] = {{1, "Peripheral", "Periferico"}, {2, "Central", "Centrale"}};
constexpr VariableCode sizeCodes[] = {{1, "≤1cm", "≤1cm"},
                                      {2, "1.1-2cm", "1.1-2cm"},
                                      {3, "2.1-3cm", "2.1-3cm"},
                                      {4, "3.1-7cm", "3.1-7cm"},
                                      {5, ">7cm", ">7cm"}};
constexpr VariableCode noYesCodes[] = {{1, "No", "No"}, {2, "Yes", "Si", "Sì"}};
constexpr VariableCode histologyCodes[] = {{1, "Unknown", "Non noto"},
                                           {2, "ADK", "ADK"},
                                           {3, "Squamocel.", "Squamocel."}};
constexpr VariableCode ceaCodes[] = {{1, "Unknown", "Non noto"}, {2, "CEA <5", "CEA <5"}, {3, "CEA ≥5", "CEA ≥5"}};
constexpr VariableCode testCodes[] = {{1, "N/A", "N/A"}, {2, "pos", "pos"}, {3, "neg", "neg"}};

using K = VariableKind;
using T = ReportTag;
constexpr DictionaryVariable variables[] = {
    {"id", T::Id, K::Text, "ID", "ID", {}, "ID"},
    {"location", T::C01, K::Code, "Location (T)", "Sede (T)", locationCodes, "posizione"},
    {"size", T::C02, K::Code, "Size (T)", "Dimensioni (T)", sizeCodes, "dimensioni"},
    {"pleural_contact", T::C03, K::Code, "Pleural invasion", "Contatto pleurico", noYesCodes, "contatto pleurico"},
    {"histology", T::C04, K::Code, "Histology", "Istotipo", histologyCodes, "istologico"},
    {"cea", T::C05, K::Code, "CEA", "CEA", ceaCodes, "cea"},
    {"hilar_nodes", T::C06, K::Code, "Hilar L.Nodes (N1)", "Linfonodi ilari (N1)", noYesCodes, "n1"},
    {"ct", T::C07, K::Code, "CT", "TC", testCodes, "TC"},
    {"pet", T::C08, K::Code, "PET-CT", "PET-CT", testCodes, "PET-TC"},
    {"tbna", T::C09, K::Code, "TBNA", "TBNA", testCodes, "TBNA"},
    {"ebus", T::C10, K::Code, "EBUS/EUS-NA", "EBUS/EUS-NA", testCodes, "EUS"},
    {"mediastinoscopy", T::C14, K::Code, "Mediastinoscopy (or VATS)", "MEDIASTINOSCOPIA (o VATS)", testCodes,
     "mediastino"},
    {"path_t", T::C11, K::Tnm, "Pathologic Stage: T", "Stadio patologico: T", {}, "T"},
    {"path_n", T::C12, K::Tnm, "Pathologic Stage: N", "Stadio patologico: N", {}, "N"},
    {"path_m", T::C13, K::Tnm, "Pathologic Stage: M", "Stadio patologico: M", {}, "M"},
    {"user", T::User, K::Text, "Account", "Utente", {}, "utente"},
    {"version", T::Appv, K::Text, "Program version", "Versione software", {}, "versione software"},
    {"date", T::Oggi, K::Date, "Date recorded", "Data inserimento", {}, "data inserimento"},
};

constexpr ComputedColumn computed[] = {
    {"estimate_final", "Estimated probability of mediastinal involvement after every test, %",
     "Probabilità stimata di coinvolgimento mediastinico dopo tutti gli esami, %"},
    {"estimate_after_imaging", "The estimate after CT and PET-CT, before TBNA and EBUS, %",
     "La stima dopo TC e PET-TC, prima di TBNA ed EBUS, %"},
    {"estimate_pre_test", "The estimate before any test (initial data and rules), %",
     "La stima prima di ogni esame (dati iniziali e regole), %"},
    {"stage_group", "Pathologic stage group (IASLC 9th ed.) of path_t, path_n, path_m",
     "Gruppo di stadio patologico (IASLC 9a ed.) di path_t, path_n, path_m"},
};

// A field of the REDCap dictionary, quoted when it holds a comma, a quote or a line break.
QByteArray redcapField(const QByteArray &value)
{
    if (!value.contains(',') && !value.contains('"') && !value.contains('\n') && !value.contains('\r'))
        return value;
    QByteArray quoted = value;
    quoted.replace("\"", "\"\"");
    return '"' + quoted + '"';
}

QByteArray tnmChoices(ReportTag tag)
{
    QStringList items = tnmItemsOf(tag);
    for (QString &item : items)
        item = asciiLower(item);
    return items.join(QStringLiteral(", ")).toUtf8();
}

const char *label(const DictionaryVariable &v, Language language)
{
    return language == Language::Italian ? v.italian : v.english;
}

const char *label(const VariableCode &c, Language language)
{
    return language == Language::Italian ? c.italian : c.english;
}

} // namespace

std::span<const DictionaryVariable> dataDictionary()
{
    return variables;
}

const DictionaryVariable &dictionaryVariable(ReportTag tag)
{
    return *std::find_if(std::begin(variables), std::end(variables),
                         [tag](const DictionaryVariable &v) { return v.tag == tag; });
}

std::span<const ComputedColumn> computedColumns()
{
    return computed;
}

const QStringList &tnmItemsOf(ReportTag tag)
{
    return tag == ReportTag::C11 ? tnmTItems() : tag == ReportTag::C12 ? tnmNItems() : tnmMItems();
}

QByteArray redcapDataDictionary(Language language)
{
    QByteArray out = "Variable / Field Name,Form Name,Section Header,Field Type,Field Label,"
                     "\"Choices, Calculations, OR Slider Labels\",Field Note,"
                     "Text Validation Type OR Show Slider Number,Text Validation Min,Text Validation Max,Identifier?,"
                     "Branching Logic (Show field only if...),Required Field?,Custom Alignment,"
                     "Question Number (surveys only),Matrix Group Name,Matrix Ranking?,Field Annotation\r\n";
    for (const DictionaryVariable &v : variables) {
        QByteArray type = "text";
        QByteArray choices;
        QByteArray note;
        QByteArray validation;
        if (v.kind == VariableKind::Code) {
            type = "radio";
            QByteArrayList list;
            for (const VariableCode &c : v.codes)
                list << QByteArray::number(c.code) + ", " + label(c, language);
            choices = list.join(" | ");
        } else if (v.kind == VariableKind::Tnm) {
            note = (language == Language::Italian ? "Uno di: " : "One of: ") + tnmChoices(v.tag);
        } else if (v.kind == VariableKind::Date) {
            validation = "date_ymd";
        }
        out += QByteArray(v.name) + ",orbika_case,," + type + ',' + redcapField(label(v, language)) + ','
            + redcapField(choices) + ',' + redcapField(note) + ',' + validation + ",,,,,,,,,,\r\n";
    }
    return out;
}

QByteArray dataDictionaryMarkdown()
{
    QByteArray out = "# Orbika's data dictionary\n"
                     "\n"
                     "The report fields as variables, one per field of a report: the columns of `orbika-cli "
                     "export-csv --tidy`\n"
                     "and of the window's tidy export, and the names the import (`orbika-cli import-csv`, Database > "
                     "Import cases from\n"
                     "a spreadsheet) reads. The same dictionary for REDCap: `redcap-data-dictionary.csv` (English "
                     "labels) and\n"
                     "`redcap-data-dictionary-it.csv` (Italian labels); a project built from it exports raw data that "
                     "the import\n"
                     "takes as it stands. This page is made by the program (`tests/reports/TidyCsvTest.cpp` keeps it "
                     "so).\n"
                     "\n"
                     "| Variable | Field (English / Italian) | Type | Codes (English / Italian) | Column of the "
                     "program's CSV export |\n"
                     "|---|---|---|---|---|\n";
    for (const DictionaryVariable &v : variables) {
        QByteArray type;
        QByteArray codes;
        switch (v.kind) {
        case VariableKind::Text: type = "text"; break;
        case VariableKind::Date:
            type = "date";
            codes = "YYYY-MM-DD (the import also takes dd/mm/yyyy)";
            break;
        case VariableKind::Tnm:
            type = "text";
            codes = "one of " + tnmChoices(v.tag);
            break;
        case VariableKind::Code: {
            type = "code";
            QByteArrayList list;
            for (const VariableCode &c : v.codes) {
                QByteArray entry = QByteArray::number(c.code) + " = " + c.english;
                if (qstrcmp(c.english, c.italian) != 0)
                    entry += QByteArray(" / ") + c.italian;
                list << entry;
            }
            codes = list.join("; ");
            break;
        }
        }
        codes.replace("|", "\\|");
        QByteArray field = v.english;
        if (qstrcmp(v.english, v.italian) != 0)
            field += QByteArray(" / ") + v.italian;
        out += QByteArray("| `") + v.name + "` | " + field + " | " + type + " | " + codes + " | " + v.exportColumn
            + " |\n";
    }
    out += "\n"
           "Computed columns, after the variables in the tidy export (the import ignores them and computes them "
           "again):\n"
           "\n"
           "| Column | English | Italian |\n"
           "|---|---|---|\n";
    for (const ComputedColumn &c : computed)
        out += QByteArray("| `") + c.name + "` | " + c.english + " | " + c.italian + " |\n";
    out += "\n"
           "- The estimates are percentages from 1 to 99, with a point as the decimal separator and up to 15 "
           "significant\n"
           "  digits, never truncated; they use the test accuracies of the settings in force.\n"
           "- `stage_group` is the group alone (`IIIA`, `IB–IIA`, `occult carcinoma`), empty when T, N and M give "
           "none; a group\n"
           "  worked out from an M not recorded assumes M0.\n"
           "- A missing value is an empty cell. A report whose code is missing is computed with that group's "
           "default, as the\n"
           "  window loads it (the first code of each group).\n"
           "- The import takes for a code the code itself or its label in either language, in any case, spaces "
           "around it\n"
           "  trimmed (`2`, `Central`, `centrale`); for T, N and M an item of the list in any case, with or "
           "without the letter\n"
           "  of its part and a `p`, `c` or `y` before it (`pN2` is `2`, `T2a` is `2a`, `M0` is `0`), or another "
           "category of\n"
           "  the stage table that a report keeps as recorded (`1mi`, `1` for M, `1c1`).\n"
           "- `NA`, `NaN` and `nan` (what R and pandas write back for a missing value) are missing codes, T, N, M "
           "and dates;\n"
           "  a whole number written as a float (`2.0`, as pandas writes a column of codes with a missing value) is "
           "that code.\n"
           "- Code 0 is no code: a file with these names that holds it is refused. The program's own CSV export "
           "writes 0 for\n"
           "  a group with no option chosen, and the import takes it back there (and only there) as it was.\n"
           "- Every report holds its text in lower case: `id` and `user` are lower-cased on import, and the "
           "import's summary\n"
           "  says so. An ID or account that a report cannot hold (a `<` or `>`, a control character, a "
           "character beyond\n"
           "  Latin-1, 500 characters or more) is refused, never altered.\n"
           "- A text cell that a spreadsheet would take for a formula (starting with `=`, `+`, `-`, `@`) is "
           "written with a\n"
           "  leading `'`, which the import takes off again.\n";
    return out;
}

} // namespace orbika
