#pragma once

#include "calc/StagingInputs.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace orbika {

inline constexpr char AppVersionText[] = "v1.66";

// Lower-cases the letters A to Z only; every other character stays as it is.
QString asciiLower(const QString &text);
// Removes characters with codes 0 to 32 at both ends.
QString trimControl(const QString &text);

// The value of one tag ("id_", "c01_" ... "c14_", "user", "appv", "oggi") of a report text; empty when missing
// or malformed.
QString readTag(const QString &text, const QString &name);

// Puts a report text into the inputs as loading a report does: the ID, every valid code, the TNM items
// (an unknown item leaves that list empty), and mediastinoscopy "N/A" when its tag is empty or missing.
void loadReportText(const QString &text, StagingInputs &inputs);

// The report text of the inputs: the nineteen tags in order, the ID lower-cased then trimmed, each code as its digit
// (0 for a group without a selection), the account and `date` as given, and every letter A to Z in lower case.
QString composeReportText(const StagingInputs &inputs, const QString &accountName, const QString &date);

// A date as reports and exports record it: day, month and year in the order and with the separators of the
// locale's short date format, always in the digits 0 to 9 and with the whole year; "dd/MM/yyyy" where the
// locale's format is no such plain numeric one.
QString shortDate(QDate date, const QLocale &locale);
// Today's date as shortDate writes it under the user's regional settings.
QString shortDateToday();

// `name` with every character that cannot stand in a file name on one of the systems that share reports (a "/" or
// "\", a control character, a leading dot that would hide the file) replaced by "-".
QString safeFileName(const QString &name);
// The name a report's text file is proposed under: "rep_" and the ID lower-cased (blanks kept), made safe as a file
// name; empty for an ID of blanks only.
QString reportFileName(const QString &id);

// Whether every character fits in 8 bits: report texts, database files and scrambled codes hold nothing else.
bool isLatin1(QStringView text);

// The report code of a report text, as the user copies, saves or submits it: the text scrambled with the
// installation's key and no filler. nullopt: the key is invalid or the text holds a character above 255.
std::optional<QString> reportCode(QStringView text, QByteArrayView key);
// The report text of a code. nullopt: the key is invalid or the code's key characters are odd in number. Characters
// above 255 are no key characters and are skipped, as filler is.
std::optional<QString> reportCodeText(QStringView code, QByteArrayView key);

// Whether `text` holds one of the nineteen tags of a report ("<id_>", "<c01_>" ... "<c14_>", "<user>", "<appv>",
// "<oggi>", "<end!>") in any letter case, whatever follows it. A line of a report database holds one at least; a
// file none of whose lines holds one (a picture, a text, a database scrambled with another key) is no database.
bool holdsReportTag(QByteArrayView text);
// The longest tag, "<c01_>": a tag that two pieces of a text share starts in the last LongestReportTag - 1 bytes
// of the first.
inline constexpr qsizetype LongestReportTag = 6;

// The eighteen valued tags of a report text, in record order.
enum class ReportTag { Id, C01, C02, C03, C04, C05, C06, C07, C08, C09, C10, C11, C12, C13, C14, User, Appv, Oggi };
inline constexpr int ReportTagCount = 18;

// The tag name without its angle brackets ("id_", "c01_", ...).
const char *reportTagName(ReportTag tag);

// What keeps a report text from being read without a default taken for one of its codes.
struct ReportCodeProblem
{
    enum class Kind {
        None,
        NoTag, // none of the report's tags: not a report text at all
        BadCode, // a code tag (c01_ to c10_, c14_) whose value is not one of its group's codes
        ControlCharacter, // a control character other than a tab or a line break
        UnknownTag, // a "<name>" that is none of the report's tags ("<c1_>", "<c01>", "< c01_>")
        UnclosedTag, // a tag's name without its ">": the text ends there, or a report's tag is cut ("<c08_<end!>")
        RepeatedTag, // a tag given a second time, whatever its value
        SecondReport, // a report's tags after "<end!>"
        AfterEnd // other text after "<end!>"
    };
    Kind kind = Kind::None;
    ReportTag tag = ReportTag::Id; // the tag of a bad code or of a repeated tag
    QString value; // what follows a bad code's tag up to the next "<", trimmed, as written (control characters too);
                   // the unknown or unclosed tag as written
    qsizetype position = 0; // where the fault starts in the text, from 1; 0 for a bad code or no tag
    int character = 0; // the code of a control character

    bool ok() const { return kind == Kind::None; }
    // One line naming the tag, the value and the codes the group takes.
    QString message() const;
};

// Checks what loadReportText would pass over quietly: a text that is not one whole report (a control character, a
// "<name>" that is no tag of a report, a tag without its ">", a tag given twice, text after "<end!>"), a text without
// any of the report's tags, or a code tag that is there but holds no code of its group (empty, not a digit, out of
// range, or not followed by another tag). A code tag that is not there is no problem: loading gives its group the
// default. A "<" that starts no name (an ID "a < b") is text, as the reader takes it.
ReportCodeProblem checkReportCodes(const QString &text);

// Every tag of one 8-bit report text read at once, each value exactly as readTag gives it. Bulk readers (the
// export of a whole database) use it: one pass over the text instead of one lower-cased copy per tag.
class ReportTagReader
{
public:
    // Reads `text`; the values stay valid until the next read.
    void read(QByteArrayView text);
    QByteArrayView value(ReportTag tag) const { return m_values[static_cast<int>(tag)]; }
    // Whether the text holds one of the tags with a value that reads (an empty one included): a line of a file that
    // is not a report database holds none.
    bool holdsTag() const { return m_holdsTag; }
    // Puts the values into the inputs exactly as loadReportText does with the same text.
    void applyTo(StagingInputs &inputs) const;
    // Whether every code (c01_ to c10_, c14_) reads as one of its group's codes; loading gives a group the default
    // for a code that is missing or invalid.
    bool holdsEveryCode() const;

private:
    QByteArray m_lowered;
    std::array<QByteArrayView, ReportTagCount> m_values{};
    bool m_holdsTag = false;
};

} // namespace orbika
