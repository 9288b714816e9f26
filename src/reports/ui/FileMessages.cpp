#include "FileMessages.h"

#include "reports/TextScrambler.h"

#include <QDir>

namespace orbika::ui {

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

QString databaseLoadMessage(Language language, const QString &path, const DatabaseLoadResult &loaded)
{
    const QString name = shown(path);
    if (loaded.ok) {
        if (loaded.replacedCharacters == 0)
            return {};
        return UiTexts::text(language, QT_TRID_NOOP("txt_db_replaced_characters"))
            .arg(name, QString::number(loaded.replacedCharacters));
    }
    using Problem = DatabaseLoadResult::Problem;
    switch (loaded.problem) {
    case Problem::Unreadable:
        return UiTexts::text(language, QT_TRID_NOOP("txt_file_unreadable")).arg(name, loaded.reason);
    case Problem::NotAFile: return UiTexts::text(language, QT_TRID_NOOP("txt_db_not_a_file")).arg(name);
    case Problem::CutShort: return UiTexts::text(language, QT_TRID_NOOP("txt_db_cut_short")).arg(name);
    case Problem::OutOfMemory: return UiTexts::text(language, QT_TRID_NOOP("txt_db_no_memory")).arg(name);
    case Problem::UnknownForm: return UiTexts::text(language, QT_TRID_NOOP("txt_db_unknown_form")).arg(name);
    case Problem::InvalidKey: return UiTexts::text(language, QT_TRID_NOOP("txt_db_key_invalid")).arg(name);
    case Problem::NotDecodable: return UiTexts::text(language, QT_TRID_NOOP("txt_db_not_ours")).arg(name);
    case Problem::NotReports:
        return UiTexts::text(language,
                             databaseFormOfPath(path) == DatabaseForm::Open ? QT_TRID_NOOP("txt_db_no_reports_open")
                                                                            : QT_TRID_NOOP("txt_db_no_reports"))
            .arg(name);
    case Problem::EntryTooLong:
        return UiTexts::text(language, QT_TRID_NOOP("txt_db_line_too_long"))
            .arg(name, QString::number(loaded.line), QStringLiteral("%1 MiB").arg(loaded.lineLimit >> 20));
    case Problem::None:
    case Problem::Stopped: // only readers that hand on entries stop; the windows load whole
    case Problem::Other: break;
    }
    // A failure without a kind of its own: its own words follow.
    return UiTexts::text(language, QT_TRID_NOOP("txt_db_not_loaded")).arg(name, loaded.message);
}

QString fileSaveMessage(Language language, const QString &path, const FileSaveResult &saved)
{
    if (saved.ok)
        return {};
    return UiTexts::text(language, QT_TRID_NOOP("txt_file_not_saved")).arg(shown(path), saved.reason);
}

QString databaseSaveMessage(Language language, const QString &path, const FileSaveResult &saved,
                            QByteArrayView scramblerKey)
{
    if (!saved.ok && !isValidScramblerKey(scramblerKey))
        return UiTexts::text(language, QT_TRID_NOOP("txt_db_key_invalid")).arg(shown(path));
    return fileSaveMessage(language, path, saved);
}

} // namespace orbika::ui
