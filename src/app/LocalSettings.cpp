#include "LocalSettings.h"

#include <QFile>
#include <QStringList>

#include <algorithm>

namespace orbika {

namespace {

// Splits on CR LF, LF or CR; a last line without a break still counts, an empty tail does not.
QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines << text.mid(start, i - start);
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

bool toInteger(const QString &line, int &value)
{
    bool ok = false;
    value = line.trimmed().toInt(&ok, 10);
    return ok;
}

bool toTruth(const QString &line, bool &value)
{
    int number = 0;
    if (toInteger(line, number)) {
        value = number != 0;
        return true;
    }
    const QString word = line.trimmed();
    if (word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        value = true;
        return true;
    }
    if (word.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        value = false;
        return true;
    }
    return false;
}

SettingsReadResult badValue(int line, const QString &text, const char *expected)
{
    SettingsReadResult result;
    result.status = SettingsReadResult::Status::BadValue;
    result.line = line;
    result.reason = QStringLiteral("'%1' is not %2").arg(text, QLatin1String(expected));
    return result;
}

} // namespace

QString SettingsReadResult::message(const QString &fileName) const
{
    switch (status) {
    case Status::Loaded:
    case Status::Missing:
        return {};
    case Status::TooShort:
        return QStringLiteral("%1: %2").arg(fileName, reason);
    case Status::BadValue:
        return QStringLiteral("%1, line %2: %3").arg(fileName).arg(line + 1).arg(reason);
    case Status::Unreadable:
        return QStringLiteral("%1: cannot be read (%2)").arg(fileName, reason);
    }
    return {};
}

SettingsReadResult readLocalSettings(QIODevice &device, LocalSettings &settings)
{
    // The file is 8-bit text: one byte, one character.
    const QStringList lines = splitLines(QString::fromLatin1(device.readAll()));
    if (lines.size() < SettingsFileLines) {
        SettingsReadResult result;
        result.status = SettingsReadResult::Status::TooShort;
        result.reason = QStringLiteral("has %1 lines, 18 are needed").arg(lines.size());
        return result;
    }

    TestAccuracy *const accuracies[] = {&settings.accuracies.ct, &settings.accuracies.tbna, &settings.accuracies.ebus,
                                        &settings.accuracies.petSmall, &settings.accuracies.petLarge};
    for (int i = 0; i < 10; ++i) {
        const int lineNo = 3 + i;
        int value = 0;
        if (!toInteger(lines.at(lineNo), value))
            return badValue(lineNo, lines.at(lineNo), "a whole number");
        value = std::clamp(value, 1, 99);
        TestAccuracy &accuracy = *accuracies[i / 2];
        (i % 2 == 0 ? accuracy.sensitivity : accuracy.specificity) = value;
    }

    bool enabled = false;
    if (!toTruth(lines.at(13), enabled))
        return badValue(13, lines.at(13), "a truth value (a number, True or False)");
    settings.proxyEnabled = enabled;
    settings.proxyHost = lines.at(14);
    int port = 0;
    if (!toInteger(lines.at(15), port))
        return badValue(15, lines.at(15), "a whole number");
    settings.proxyPort = std::clamp(port, 1, 9999);
    settings.proxyUser = lines.at(16);
    settings.proxyPassword = lines.at(17);
    return {};
}

SettingsReadResult readLocalSettings(const QString &path, LocalSettings &settings)
{
    QFile file(path);
    if (!file.exists()) {
        SettingsReadResult result;
        result.status = SettingsReadResult::Status::Missing;
        return result;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        SettingsReadResult result;
        result.status = SettingsReadResult::Status::Unreadable;
        result.reason = file.errorString();
        return result;
    }
    return readLocalSettings(file, settings);
}

} // namespace orbika
