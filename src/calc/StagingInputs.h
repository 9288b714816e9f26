#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace orbika {

// Option codes as the report record stores them; 0 means "no option selected".
namespace code {
inline constexpr int Peripheral = 1, Central = 2;
inline constexpr int SizeUpTo1 = 1, Size1To2 = 2, Size2To3 = 3, Size3To7 = 4, SizeOver7 = 5;
inline constexpr int No = 1, Yes = 2;
inline constexpr int HistologyUnknown = 1, Adk = 2, Squamous = 3;
inline constexpr int CeaUnknown = 1, CeaBelow5 = 2, CeaAtLeast5 = 3;
inline constexpr int NotDone = 1, Positive = 2, Negative = 3;
} // namespace code

// The eleven option groups, in the order of their report tags c01..c10 and c14.
enum class Group {
    Location,
    Size,
    PleuralContact,
    Histology,
    Cea,
    HilarNodes,
    CtResult,
    PetResult,
    TbnaResult,
    EbusResult,
    MediastinoscopyResult,
};
inline constexpr int GroupCount = 11;

struct StagingInputs
{
    int location = code::Peripheral;
    int size = code::SizeUpTo1;
    int pleuralContact = code::No;
    int histology = code::HistologyUnknown;
    int cea = code::CeaUnknown;
    int hilarNodes = code::No;
    int ctResult = code::NotDone;
    int petResult = code::NotDone;
    int tbnaResult = code::NotDone;
    int ebusResult = code::NotDone;
    int mediastinoscopyResult = code::NotDone;
    QString tnmT = QStringLiteral("?");
    QString tnmN = QStringLiteral("?");
    QString tnmM = QStringLiteral("?");
    QString id;
    // What a loaded report recorded for T, N and M where its list has no such item ("1", "1c1", "T3"): the list
    // stays empty, the stage group reads it and a report composed again keeps it. Empty otherwise.
    QString recordedT;
    QString recordedN;
    QString recordedM;

    int code(Group group) const;
    // Selects by code; a code the group does not have leaves it unchanged. Returns whether it was taken.
    bool selectByCode(Group group, int value);

    bool operator==(const StagingInputs &) const = default;
};

// Number of options of a group (codes run from 1 to this).
int optionCount(Group group);

// The pathologic TNM lists, item 0 ("?") first.
const QStringList &tnmTItems();
const QStringList &tnmNItems();
const QStringList &tnmMItems();

// The list item equal to text regardless of case, or an empty text when the list has none.
QString matchTnmItem(const QStringList &items, const QString &text);

} // namespace orbika
