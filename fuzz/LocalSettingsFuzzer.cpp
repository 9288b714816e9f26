// The settings file reader, with a real key for sealed proxy passwords.
#include "FuzzCheck.h"

#include "app/LocalSettings.h"
#include "app/ProxyPasswordProtection.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

using namespace orbika;

namespace {

const ProxyPasswordProtection &protection()
{
    static QTemporaryDir folder;
    static const ProxyPasswordProtection protection = [] {
        FUZZ_CHECK(folder.isValid());
        ProxyPasswordProtection made(folder.path());
        FUZZ_CHECK(made.protect(QStringLiteral("makes the key")).ok);
        return made;
    }();
    return protection;
}

LocalSettings readBack(const QByteArray &bytes, SettingsReadResult &result)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    LocalSettings settings;
    result = readLocalSettings(buffer, settings, &protection());
    return settings;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    // Values no file gives, so that any change shows.
    LocalSettings before;
    before.accuracies.ct = {0, 100};
    before.proxy.host = QStringLiteral("before");
    before.proxy.port = -1;
    LocalSettings settings = before;
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    const SettingsReadResult result = readLocalSettings(buffer, settings, &protection());

    FUZZ_CHECK((result.status == SettingsReadResult::Status::TooLarge) == (bytes.size() > MaxSettingsFileSize));
    if (result.status == SettingsReadResult::Status::TooShort
        || result.status == SettingsReadResult::Status::TooLarge) {
        FUZZ_CHECK(settings == before);
        return 0;
    }
    FUZZ_CHECK(result.status == SettingsReadResult::Status::Loaded
               || result.status == SettingsReadResult::Status::BadValue);
    if (result.status == SettingsReadResult::Status::BadValue) {
        FUZZ_CHECK(result.line >= 3 && result.line < SettingsFileLines);
        FUZZ_CHECK(!result.message(QStringLiteral("settaggi.nfo")).isEmpty());
        if (result.line == SettingsFileLines - 1)
            FUZZ_CHECK(settings.proxy.password.isEmpty());
        return 0;
    }

    for (const TestAccuracy *accuracy : {&settings.accuracies.ct, &settings.accuracies.tbna, &settings.accuracies.ebus,
                                         &settings.accuracies.petSmall, &settings.accuracies.petLarge}) {
        FUZZ_CHECK(accuracy->sensitivity >= 1 && accuracy->sensitivity <= 99);
        FUZZ_CHECK(accuracy->specificity >= 1 && accuracy->specificity <= 99);
    }
    FUZZ_CHECK(settings.proxy.port >= 1 && settings.proxy.port <= 9999);

    // What was read is saved and read back unchanged, the password sealed on the way.
    QByteArray saved;
    QBuffer out(&saved);
    out.open(QIODevice::WriteOnly);
    const SettingsWriteResult written = writeLocalSettings(out, settings, &protection());
    FUZZ_CHECK(written.ok());
    const QList<QByteArray> savedLines = saved.split('\n');
    FUZZ_CHECK(savedLines.size() == SettingsFileLines + 1);
    const QString passwordLine = QString::fromLatin1(savedLines.at(SettingsFileLines - 1)).chopped(1);
    FUZZ_CHECK(settings.proxy.password.isEmpty() ? passwordLine.isEmpty()
                                                 : ProxyPasswordProtection::isProtected(passwordLine));
    SettingsReadResult again;
    FUZZ_CHECK(readBack(saved, again) == settings);
    FUZZ_CHECK(again.status == SettingsReadResult::Status::Loaded);
    return 0;
}
