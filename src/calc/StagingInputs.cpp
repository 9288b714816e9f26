#include "StagingInputs.h"

namespace orbika {

namespace {
int StagingInputs::*const groupFields[GroupCount] = {
    &StagingInputs::location,
    &StagingInputs::size,
    &StagingInputs::pleuralContact,
    &StagingInputs::histology,
    &StagingInputs::cea,
    &StagingInputs::hilarNodes,
    &StagingInputs::ctResult,
    &StagingInputs::petResult,
    &StagingInputs::tbnaResult,
    &StagingInputs::ebusResult,
    &StagingInputs::mediastinoscopyResult,
};
constexpr int optionCounts[GroupCount] = {2, 5, 2, 3, 3, 2, 3, 3, 3, 3, 3};
} // namespace

int optionCount(Group group)
{
    return optionCounts[static_cast<int>(group)];
}

int StagingInputs::code(Group group) const
{
    return this->*groupFields[static_cast<int>(group)];
}

bool StagingInputs::selectByCode(Group group, int value)
{
    if (value < 1 || value > optionCount(group))
        return false;
    this->*groupFields[static_cast<int>(group)] = value;
    return true;
}

const QStringList &tnmTItems()
{
    static const QStringList items{
        QStringLiteral("?"),  QStringLiteral("0"), QStringLiteral("1"),  QStringLiteral("1a"), QStringLiteral("1b"),
        QStringLiteral("1c"), QStringLiteral("2"), QStringLiteral("2a"), QStringLiteral("2b"), QStringLiteral("3"),
        QStringLiteral("4"),  QStringLiteral("X"), QStringLiteral("is"), QStringLiteral("§")};
    return items;
}

const QStringList &tnmNItems()
{
    static const QStringList items{QStringLiteral("?"), QStringLiteral("0"),  QStringLiteral("1"),
                                   QStringLiteral("2"), QStringLiteral("2a"), QStringLiteral("2b"),
                                   QStringLiteral("3"), QStringLiteral("X")};
    return items;
}

const QStringList &tnmMItems()
{
    static const QStringList items{QStringLiteral("?"),  QStringLiteral("0"),  QStringLiteral("1a"),
                                   QStringLiteral("1b"), QStringLiteral("1c"), QStringLiteral("X")};
    return items;
}

QString matchTnmItem(const QStringList &items, const QString &text)
{
    for (const QString &item : items) {
        if (item.compare(text, Qt::CaseInsensitive) == 0)
            return item;
    }
    return {};
}

} // namespace orbika
