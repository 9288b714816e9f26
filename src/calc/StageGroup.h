#pragma once

#include "base/UiTexts.h"
#include "calc/StagingInputs.h"

#include <QString>

namespace orbika {

// Why the recorded T, N and M give no stage group.
enum class StageGap {
    None,
    TNotRecorded, // "?" or empty
    NNotRecorded,
    TNoPrimary, // T0
    TNotInTable, // "§" or any other text the table has no row for
    NNotAssessed, // NX
    NNotInTable,
    MNotInTable,
    TisWithNodes, // Tis with N1 to N3
    TxWithNodes, // TX with N1 to N3
};

// The stage group of a pathologic T, N and M by the IASLC 9th edition table, whose N2a (a single N2 station)
// and N2b (several) are those of the N list.
struct StageGroup
{
    QString group; // "IIIA", "IB–IIA" (a bare T2 with N0), "0"; empty for occult carcinoma and when there is no group
    bool occult = false; // TX N0 M0
    bool mAssumed = false; // M not recorded ("?") or MX, read as M0: the group holds only if M0
    bool mNotAssessed = false; // the assumed M was MX rather than "?"
    StageGap gap = StageGap::None;
    QString gapValue; // the T, N or M text a "not in the table" gap names

    bool hasGroup() const { return gap == StageGap::None; }
    bool operator==(const StageGroup &) const = default;
};

// Takes the texts of the T, N and M lists (or of a report's c11_, c12_ and c13_ tags), in any case, with blanks
// around them and with or without the letter of their part: "1a", "2B", "x", "is", "1mi", "T3", "N2a", "M1c1".
// A text that is neither a category of the table nor "?", empty, X or 0 is named by the gap; an M of that kind
// gives no group whatever T and N are, since it may stand for a metastasis.
StageGroup pathologicStageGroup(const QString &t, const QString &n, const QString &m);
// The same for the inputs: a list without an item reads the text the loaded report recorded in its place.
StageGroup pathologicStageGroup(const StagingInputs &inputs);

// "Stage IIIA (IASLC 9th ed.)", "Stage IIB, if M0 (IASLC 9th ed.)", "No stage group (IASLC 9th ed.)".
QString stageGroupLabel(const StageGroup &stage, Language language);
// The group alone, as a list or a report line shows it: "IIIA", "IIB, if M0", "occult carcinoma"; "-" for none.
QString stageGroupShort(const StageGroup &stage, Language language);
// Why there is no group, or that the group assumes M0; empty for a plain group.
QString stageGroupNote(const StageGroup &stage, Language language);

} // namespace orbika
