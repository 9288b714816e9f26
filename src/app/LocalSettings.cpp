#include "LocalSettings.h"

#include "InstallationConfig.h"
#include "ProxyPasswordProtection.h"
#include "base/WholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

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

// A line of a settings file as it stands, with its own ending (CR LF, LF, CR, or none on the last line).
struct BaseLine
{
    QByteArray text;
    QByteArray ending;
};

// The lines as splitLines() finds them.
std::vector<BaseLine> splitKeepingEndings(const QByteArray &bytes)
{
    std::vector<BaseLine> lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes.at(i);
        if (c == '\r' || c == '\n') {
            const qsizetype end = i;
            if (c == '\r' && i + 1 < n && bytes.at(i + 1) == '\n')
                ++i;
            lines.push_back({bytes.mid(start, end - start), bytes.mid(end, i + 1 - end)});
            start = i + 1;
        }
    }
    if (start < n)
        lines.push_back({bytes.mid(start), {}});
    return lines;
}

// Qt's conversions stop at a NUL as at the end of the text, so "8<NUL>5" would read as 8.
bool holdsNul(const QString &line)
{
    return line.contains(QChar(u'\0'));
}

bool toInteger(const QString &line, int &value)
{
    bool ok = false;
    value = line.trimmed().toInt(&ok, 10);
    return ok && !holdsNul(line);
}

bool toTruth(const QString &line, bool &value)
{
    if (holdsNul(line))
        return false;
    const QString word = line.trimmed();
    bool isNumber = false;
    const double number = word.toDouble(&isNumber);
    // toDouble also takes "inf" and "nan", which are no numbers a settings file holds.
    if (isNumber && std::isfinite(number)) {
        value = number != 0;
        return true;
    }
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
    QString shown = text;
    shown.replace(QChar(u'\0'), QLatin1String("\\0"));
    result.reason = QStringLiteral("'%1' is not %2").arg(shown, QLatin1String(expected));
    return result;
}

// Brings `value` of line `line` into its range, and notes it when it was outside.
int clampNoted(int line, int value, int minimum, int maximum, SettingsReadResult &result)
{
    const int used = std::clamp(value, minimum, maximum);
    if (used != value)
        result.clamped.append({line, value, used, minimum, maximum});
    return used;
}

SettingsWriteResult writeFailure(SettingsWriteResult::Status status, const QString &reason)
{
    SettingsWriteResult result;
    result.status = status;
    result.reason = reason;
    return result;
}

// A line of the file must stay one line, and one byte per character.
bool fitsOneLine(const QString &text)
{
    return std::none_of(text.begin(), text.end(),
                        [](QChar c) { return c == u'\r' || c == u'\n' || c.unicode() > 0xFF; });
}

SettingsWriteResult settingsFileBytes(const LocalSettings &settings, const ProxyPasswordProtection *protection,
                                      QByteArray &bytes)
{
    const auto unfit = [](const char *name) {
        return writeFailure(
            SettingsWriteResult::Status::BadValue,
            QStringLiteral("the %1 holds a line break or a character outside Latin-1").arg(QLatin1String(name)));
    };
    if (!fitsOneLine(settings.proxy.host))
        return unfit("proxy host");
    if (!fitsOneLine(settings.proxy.user))
        return unfit("proxy user");

    QString password;
    if (!settings.proxy.password.isEmpty()) {
        if (!protection)
            return writeFailure(SettingsWriteResult::Status::PasswordNotSealed,
                                QStringLiteral("the proxy password cannot be protected here"));
        const ProxyPasswordProtection::Result sealed = protection->protect(settings.proxy.password);
        if (!sealed.ok)
            return writeFailure(SettingsWriteResult::Status::PasswordNotSealed,
                                QStringLiteral("the proxy password cannot be protected: %1").arg(sealed.error));
        password = sealed.text;
    }

    const TestAccuracies &a = settings.accuracies;
    const QStringList lines{
        QStringLiteral("------------------------------"),
        QStringLiteral(" Settaggi locali per Orbika   "),
        QStringLiteral("------------------------------"),
        QString::number(a.ct.sensitivity),
        QString::number(a.ct.specificity),
        QString::number(a.tbna.sensitivity),
        QString::number(a.tbna.specificity),
        QString::number(a.ebus.sensitivity),
        QString::number(a.ebus.specificity),
        QString::number(a.petSmall.sensitivity),
        QString::number(a.petSmall.specificity),
        QString::number(a.petLarge.sensitivity),
        QString::number(a.petLarge.specificity),
        settings.proxy.enabled ? QStringLiteral("-1") : QStringLiteral("0"),
        settings.proxy.host,
        QString::number(settings.proxy.port),
        settings.proxy.user,
        password,
    };
    Q_ASSERT(lines.size() == SettingsFileLines);
    bytes.clear();
    for (const QString &line : lines)
        bytes += line.toLatin1() + "\r\n";
    return {};
}

} // namespace

QString SettingsReadResult::message(const QString &fileName) const
{
    switch (status) {
    case Status::Loaded:
    case Status::Missing: return {};
    case Status::TooShort: return QStringLiteral("%1: %2").arg(fileName, reason);
    case Status::BadValue: return QStringLiteral("%1, line %2: %3").arg(fileName).arg(line + 1).arg(reason);
    case Status::Unreadable: return QStringLiteral("%1: cannot be read (%2)").arg(fileName, reason);
    case Status::TooLarge:
        return QStringLiteral("%1: not read, it holds more than %2 KiB, more than a settings file can")
            .arg(fileName)
            .arg(MaxSettingsFileSize / 1024);
    }
    return {};
}

QString SettingsReadResult::Clamped::message(const QString &fileName) const
{
    return QStringLiteral("%1, line %2: %3 is outside %4-%5 and was read as %6")
        .arg(fileName)
        .arg(line + 1)
        .arg(value)
        .arg(minimum)
        .arg(maximum)
        .arg(usedValue);
}

QString SettingsWriteResult::message(const QString &fileName) const
{
    if (ok())
        return {};
    return QStringLiteral("The local settings cannot be saved to %1: %2").arg(fileName, reason);
}

SettingsReadResult readLocalSettings(QIODevice &device, LocalSettings &settings,
                                     const ProxyPasswordProtection *protection)
{
    // At most one byte past the limit, which is enough to know that the file is too large.
    QByteArray bytes;
    for (;;) {
        const QByteArray block = device.read(MaxSettingsFileSize + 1 - bytes.size());
        bytes += block;
        if (block.isEmpty() || bytes.size() > MaxSettingsFileSize)
            break;
    }
    if (bytes.size() > MaxSettingsFileSize) {
        SettingsReadResult result;
        result.status = SettingsReadResult::Status::TooLarge;
        return result;
    }
    // The file is 8-bit text: one byte, one character.
    const QStringList lines = splitLines(QString::fromLatin1(bytes));
    if (lines.size() < SettingsFileLines) {
        SettingsReadResult result;
        result.status = SettingsReadResult::Status::TooShort;
        result.reason = QStringLiteral("has %1 lines, 18 are needed").arg(lines.size());
        return result;
    }

    SettingsReadResult result;
    TestAccuracy *const accuracies[] = {&settings.accuracies.ct, &settings.accuracies.tbna, &settings.accuracies.ebus,
                                        &settings.accuracies.petSmall, &settings.accuracies.petLarge};
    for (int i = 0; i < 10; ++i) {
        const int lineNo = 3 + i;
        int value = 0;
        if (!toInteger(lines.at(lineNo), value))
            return badValue(lineNo, lines.at(lineNo), "a whole number");
        value = clampNoted(lineNo, value, 1, 99, result);
        TestAccuracy &accuracy = *accuracies[i / 2];
        (i % 2 == 0 ? accuracy.sensitivity : accuracy.specificity) = value;
    }

    bool enabled = false;
    if (!toTruth(lines.at(13), enabled))
        return badValue(13, lines.at(13), "a truth value (a number, True or False)");
    settings.proxy.enabled = enabled;
    settings.proxy.host = lines.at(14);
    int port = 0;
    if (!toInteger(lines.at(15), port))
        return badValue(15, lines.at(15), "a whole number");
    settings.proxy.port = clampNoted(15, port, 1, 9999, result);
    settings.proxy.user = lines.at(16);

    const QString &passwordLine = lines.at(17);
    if (!ProxyPasswordProtection::isProtected(passwordLine)) {
        // Written before passwords were sealed: read as it is, sealed at the next save.
        settings.proxy.password = passwordLine;
        return result;
    }
    settings.proxy.password.clear();
    if (!protection)
        return result;
    const ProxyPasswordProtection::Result opened = protection->unprotect(passwordLine);
    if (!opened.ok) {
        result.status = SettingsReadResult::Status::BadValue;
        result.line = 17;
        result.reason = QStringLiteral("the saved proxy password cannot be recovered: %1. Enter it again and save "
                                       "the settings.")
                            .arg(opened.error);
        return result;
    }
    settings.proxy.password = opened.text;
    return result;
}

SettingsReadResult readLocalSettings(const QString &path, LocalSettings &settings,
                                     const ProxyPasswordProtection *protection)
{
    QFile file(path);
    if (!file.exists()) {
        SettingsReadResult result;
        result.status = SettingsReadResult::Status::Missing;
        return result;
    }
    // A device such as /dev/zero would be read without end.
    if (!QFileInfo(path).isFile()) {
        SettingsReadResult result;
        result.status = SettingsReadResult::Status::Unreadable;
        result.reason = QStringLiteral("it is not a file");
        return result;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        SettingsReadResult result;
        result.status = SettingsReadResult::Status::Unreadable;
        result.reason = file.errorString();
        return result;
    }
    return readLocalSettings(file, settings, protection);
}

SettingsWriteResult writeLocalSettings(QIODevice &device, const LocalSettings &settings,
                                       const ProxyPasswordProtection *protection)
{
    QByteArray bytes;
    SettingsWriteResult result = settingsFileBytes(settings, protection, bytes);
    if (!result.ok())
        return result;
    if (device.write(bytes) != bytes.size())
        return writeFailure(SettingsWriteResult::Status::Unwritable, device.errorString());
    return result;
}

SettingsWriteResult writeLocalSettings(const QString &path, const LocalSettings &settings,
                                       const ProxyPasswordProtection *protection)
{
    // Everything that can be refused is settled before the file is touched.
    QByteArray bytes;
    SettingsWriteResult result = settingsFileBytes(settings, protection, bytes);
    if (!result.ok())
        return result;

    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return writeFailure(SettingsWriteResult::Status::Unwritable,
                            QStringLiteral("the folder %1 cannot be created").arg(QDir::toNativeSeparators(folder)));
    if (const QString reason = replaceFileWhole(path, bytes, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        !reason.isEmpty())
        return writeFailure(SettingsWriteResult::Status::Unwritable, reason);
    return result;
}

SettingsWriteResult writeSettingsWithAccuracies(const QString &path, const QString &basePath,
                                                const TestAccuracies &accuracies,
                                                const ProxyPasswordProtection *protection)
{
    if (basePath.isEmpty()) {
        LocalSettings settings;
        settings.accuracies = accuracies;
        return writeLocalSettings(path, settings, protection);
    }
    QFile base(basePath);
    if (!base.open(QIODevice::ReadOnly))
        return writeFailure(
            SettingsWriteResult::Status::Unwritable,
            QStringLiteral("%1 cannot be read (%2)").arg(QDir::toNativeSeparators(basePath), base.errorString()));
    std::vector<BaseLine> lines = splitKeepingEndings(base.read(MaxSettingsFileSize + 1));
    if (lines.size() < size_t(SettingsFileLines) || base.size() > MaxSettingsFileSize)
        return writeFailure(SettingsWriteResult::Status::BadValue,
                            QStringLiteral("%1 is no settings file").arg(QDir::toNativeSeparators(basePath)));
    const TestAccuracy *const pairs[] = {&accuracies.ct, &accuracies.tbna, &accuracies.ebus, &accuracies.petSmall,
                                         &accuracies.petLarge};
    // A line that already reads as the value stays byte for byte; every line keeps its own ending.
    for (int i = 0; i < 10; ++i) {
        const int value = i % 2 == 0 ? pairs[i / 2]->sensitivity : pairs[i / 2]->specificity;
        QByteArray &text = lines[size_t(3 + i)].text;
        int held = 0;
        if (!toInteger(QString::fromLatin1(text), held) || held != value)
            text = QByteArray::number(value);
    }
    QByteArray &passwordLine = lines[17].text;
    const QString password = QString::fromLatin1(passwordLine);
    if (!password.isEmpty() && !ProxyPasswordProtection::isProtected(password)) {
        if (!protection)
            return writeFailure(SettingsWriteResult::Status::PasswordNotSealed,
                                QStringLiteral("the proxy password cannot be protected here"));
        const ProxyPasswordProtection::Result sealed = protection->protect(password);
        if (!sealed.ok)
            return writeFailure(SettingsWriteResult::Status::PasswordNotSealed,
                                QStringLiteral("the proxy password cannot be protected: %1").arg(sealed.error));
        passwordLine = sealed.text.toLatin1();
    }
    QByteArray bytes;
    for (const BaseLine &line : lines)
        bytes += line.text + line.ending;
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return writeFailure(SettingsWriteResult::Status::Unwritable,
                            QStringLiteral("the folder %1 cannot be created").arg(QDir::toNativeSeparators(folder)));
    if (const QString reason = replaceFileWhole(path, bytes, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        !reason.isEmpty())
        return writeFailure(SettingsWriteResult::Status::Unwritable, reason);
    return {};
}

QString localSettingsPath(const QString &programFolder, const QString &configFolder)
{
    const QFileInfo program(programFolder);
    // An installed program never writes beside its executable, even for root, who may write in /usr/bin.
    const bool ownFolder = program.isDir() && program.isWritable() && !isInstalledProgramFolder(programFolder);
    const QString folder = ownFolder ? programFolder : configFolder;
    return QDir(folder).filePath(QLatin1String(SettingsFileName));
}

QString userConfigFolder()
{
    // Not the running program's name, which Qt would take: orbika-cli keeps its files where orbika keeps them.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("orbika"));
}

QString localSettingsPath()
{
    return localSettingsPath(QCoreApplication::applicationDirPath(), userConfigFolder());
}

} // namespace orbika
