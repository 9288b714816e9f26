#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace orbika::ui {

// Every message box and input box of the program goes through here, so tests can answer them without a
// nested event loop: queue the answers, run the action, read what was shown.
class Dialogs
{
public:
    // A Yes/No question; No is the default button unless `yesIsDefault`.
    static bool confirm(QWidget *parent, const QString &text, bool yesIsDefault = false);
    static void inform(QWidget *parent, const QString &text);
    static void error(QWidget *parent, const QString &text);
    // An input box; nullopt when it was cancelled.
    static std::optional<QString> inputText(QWidget *parent, const QString &title, const QString &prompt,
                                            const QString &initial, bool masked = false);

    // File dialogs; nullopt when cancelled. `filters` in Qt's form ("Name (*.ext);;Other (*.x)"). Each dialog
    // starts where the same dialog was last left: an open dialog where its last file was chosen, a save dialog
    // where rememberFile put it after a save that succeeded.
    static std::optional<QString> fileToSave(QWidget *parent, const QString &objectName, const QString &proposed,
                                             const QString &filters, const QString &defaultSuffix);
    static void rememberFile(const QString &objectName, const QString &path);
    static QString rememberedFile(const QString &objectName); // empty when there is none
    static std::optional<QString> fileToOpen(QWidget *parent, const QString &objectName, const QString &filters,
                                             const QString &defaultSuffix);

    // Test seam. With test mode on, a question with no queued answer gets No (or a cancel) instead of a box.
    static void setTestMode(bool on);
    static void queueConfirm(bool answer);
    static void queueInput(std::optional<QString> answer);
    static void queueFile(std::optional<QString> answer);
    static QString lastProposedFile(); // the name the last save dialog proposed
    static QStringList shown(); // texts of every box shown since the last reset
    static void resetTestState();

    // Message texts break lines with LF CR; a box shows one break per pair.
    static QString displayText(const QString &text);
};

} // namespace orbika::ui
