#include "ReportText.h"

namespace orbika {

namespace {
// The code a value stands for: exactly one decimal digit, or -1.
int singleDigit(const QString &value)
{
    return value.size() == 1 && value.at(0) >= u'0' && value.at(0) <= u'9' ? value.at(0).unicode() - '0' : -1;
}
} // namespace

QString asciiLower(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    return result;
}

QString trimControl(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

QString readTag(const QString &text, const QString &name)
{
    const QString lowered = asciiLower(text);
    const QString tag = u'<' + asciiLower(name) + u'>';
    const qsizetype at = lowered.indexOf(tag);
    if (at < 0)
        return {};
    const qsizetype valueStart = at + tag.size();
    const QStringView window = QStringView(lowered).mid(valueStart, 500);
    const qsizetype close = window.indexOf(u'<');
    if (close < 0)
        return {};
    const QString value = trimControl(window.left(close).toString());
    if (value.contains(u'>'))
        return {};
    return value;
}

void loadReportText(const QString &text, StagingInputs &inputs)
{
    inputs.id = readTag(text, QStringLiteral("id_"));
    static const char *const codedTags[] = {"c01_", "c02_", "c03_", "c04_", "c05_",
                                            "c06_", "c07_", "c08_", "c09_", "c10_"};
    static constexpr Group groups[] = {Group::Location,   Group::Size,       Group::PleuralContact, Group::Histology,
                                       Group::Cea,        Group::HilarNodes, Group::CtResult,       Group::PetResult,
                                       Group::TbnaResult, Group::EbusResult};
    for (int i = 0; i < 10; ++i) {
        const QString value = readTag(text, QLatin1String(codedTags[i]));
        // Only a single digit counts as a code: " 2" is trimmed to "2", but "02" is not a code.
        inputs.selectByCode(groups[i], singleDigit(value));
    }
    inputs.tnmT = matchTnmItem(tnmTItems(), readTag(text, QStringLiteral("c11_")));
    inputs.tnmN = matchTnmItem(tnmNItems(), readTag(text, QStringLiteral("c12_")));
    inputs.tnmM = matchTnmItem(tnmMItems(), readTag(text, QStringLiteral("c13_")));
    const QString med = readTag(text, QStringLiteral("c14_"));
    if (med.isEmpty())
        inputs.mediastinoscopyResult = code::NotDone;
    else
        inputs.selectByCode(Group::MediastinoscopyResult, singleDigit(med));
}

} // namespace orbika
