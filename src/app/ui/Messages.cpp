#include "Messages.h"

#include <QDir>

namespace orbika::ui {

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

QString settingsReadMessage(Language language, const QString &path, const SettingsReadResult &read)
{
    using Status = SettingsReadResult::Status;
    switch (read.status) {
    case Status::Loaded:
    case Status::Missing:
    case Status::TooShort: return {};
    case Status::BadValue:
        if (read.line == SettingsFileLines - 1)
            return UiTexts::text(language, QT_TRID_NOOP("txt_settings_password_lost")).arg(shown(path));
        return UiTexts::text(language, QT_TRID_NOOP("txt_settings_bad_value"))
            .arg(shown(path), QString::number(read.line + 1));
    case Status::Unreadable:
        return UiTexts::text(language, QT_TRID_NOOP("txt_settings_unreadable")).arg(shown(path), read.reason);
    case Status::TooLarge:
        return UiTexts::text(language, QT_TRID_NOOP("txt_settings_too_large"))
            .arg(shown(path), QStringLiteral("%1 KiB").arg(MaxSettingsFileSize / 1024));
    }
    return {};
}

QString settingsWriteMessage(Language language, const QString &path, const SettingsWriteResult &written)
{
    using Status = SettingsWriteResult::Status;
    switch (written.status) {
    case Status::Saved: return {};
    case Status::BadValue: return UiTexts::text(language, QT_TRID_NOOP("txt_settings_not_saved_text"));
    case Status::PasswordNotSealed: return UiTexts::text(language, QT_TRID_NOOP("txt_settings_not_saved_password"));
    case Status::Unwritable:
        return UiTexts::text(language, QT_TRID_NOOP("txt_settings_not_saved")).arg(shown(path), written.reason);
    }
    return {};
}

} // namespace orbika::ui
