/*
 * Asks the user for files, yes/no answers and texts, and shows messages, through modal Qt dialogs
 * that a test can answer in advance. The functions that ask take a queued answer first, then
 * refuse if test mode is on, and open a real dialog only when neither applies. The queues, the
 * record of shown texts and the remembered paths are static, so windows and tests share them until
 * resetTestState() clears them.
 */
#include "Dialogs.h"

#include "base/ProgramTitles.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QQueue>
#include <QVariant>

namespace orbika::ui {

namespace {

// In `inputs` and `files` an entry without a value plays the user who cancels, which differs from
// an empty queue.
struct TestState
{
    bool testMode = false;
    QQueue<bool> confirms;
    QQueue<std::optional<QString>> inputs;
    QQueue<std::optional<QString>> files;
    QStringList shown;
    QString lastProposed;
};

// The folder and name each dialog last used, so the next use starts there.
QHash<QString, QString> &lastPaths()
{
    // Keyed by the dialog's object name, so an open and a save dialog with the same name share one
    // entry.
    static QHash<QString, QString> paths;
    return paths;
}

TestState &state()
{
    static TestState s;
    return s;
}

QString boxTitle()
{
    return QString::fromLatin1(ApplicationTitle);
}

} // namespace

namespace {

// A queued answer in tests; otherwise the dialog, starting where the same dialog was last left.
std::optional<QString> askForFile(QWidget *parent, const QString &objectName, QFileDialog::AcceptMode mode,
                                  const QString &proposed, const QString &filters, const QString &defaultSuffix)
{
    TestState &s = state();
    std::optional<QString> chosen;
    // The queue counts even with test mode off. A queued answer to an open dialog is remembered
    // below just like a real choice.
    if (!s.files.isEmpty()) {
        chosen = s.files.dequeue();
    } else if (!s.testMode) {
        QFileDialog dialog(parent);
        dialog.setObjectName(objectName);
        dialog.setAcceptMode(mode);
        // Saving accepts a name that does not exist yet; opening insists on an existing file.
        dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setNameFilters(filters.split(QStringLiteral(";;")));
        dialog.setDefaultSuffix(defaultSuffix);
        const QString last = lastPaths().value(objectName);
        if (!last.isEmpty())
            dialog.setDirectory(QFileInfo(last).absolutePath());
        // A proposed name wins over the remembered one. With "/data/a.txt" remembered and nothing
        // proposed, the dialog starts in /data with "a.txt" filled in.
        if (mode == QFileDialog::AcceptSave)
            dialog.selectFile(proposed.isEmpty() && !last.isEmpty() ? QFileInfo(last).fileName() : proposed);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().first();
    }
    // A save is remembered by its caller once the file is written: a name that failed (a folder that is not
    // there) must not become the place the next save starts from.
    if (chosen && mode == QFileDialog::AcceptOpen)
        lastPaths().insert(objectName, *chosen);
    return chosen;
}

} // namespace

std::optional<QString> Dialogs::fileToSave(QWidget *parent, const QString &objectName, const QString &proposed,
                                           const QString &filters, const QString &defaultSuffix)
{
    // Recorded before asking, so a test can read the proposal even when the answer is a cancel.
    state().lastProposed = proposed;
    return askForFile(parent, objectName, QFileDialog::AcceptSave, proposed, filters, defaultSuffix);
}

std::optional<QString> Dialogs::fileToOpen(QWidget *parent, const QString &objectName, const QString &filters,
                                           const QString &defaultSuffix)
{
    return askForFile(parent, objectName, QFileDialog::AcceptOpen, QString(), filters, defaultSuffix);
}

void Dialogs::rememberFile(const QString &objectName, const QString &path)
{
    lastPaths().insert(objectName, path);
}

QString Dialogs::rememberedFile(const QString &objectName)
{
    // Empty when nothing is remembered under this name.
    return lastPaths().value(objectName);
}

void Dialogs::queueFile(std::optional<QString> answer)
{
    state().files.enqueue(std::move(answer));
}

QString Dialogs::lastProposedFile()
{
    return state().lastProposed;
}

QString Dialogs::displayText(const QString &text)
{
    QString shown = text;
    // "a\n\rb" and "a\r\nb" both become "a\nb". A carriage return on its own vanishes without
    // leaving a break.
    shown.replace(QLatin1String("\n\r"), QLatin1String("\n"));
    shown.remove(u'\r');
    return shown;
}

bool Dialogs::confirm(QWidget *parent, const QString &text, bool yesIsDefault)
{
    TestState &s = state();
    // Recorded as passed in, before displayText(), so carriage returns are still in what shown()
    // returns.
    s.shown << text;
    if (!s.confirms.isEmpty())
        return s.confirms.dequeue();
    // Without a queued answer a test gets No, even where `yesIsDefault` is set.
    if (s.testMode)
        return false;
    return QMessageBox::question(parent, boxTitle(), displayText(text), QMessageBox::Yes | QMessageBox::No,
                                 yesIsDefault ? QMessageBox::Yes : QMessageBox::No)
        == QMessageBox::Yes;
}

void Dialogs::inform(QWidget *parent, const QString &text)
{
    state().shown << text;
    if (!state().testMode)
        QMessageBox::information(parent, boxTitle(), displayText(text));
}

void Dialogs::error(QWidget *parent, const QString &text)
{
    state().shown << text;
    if (!state().testMode)
        QMessageBox::critical(parent, boxTitle(), displayText(text));
}

std::optional<QString> Dialogs::inputText(QWidget *parent, const QString &title, const QString &prompt,
                                          const QString &initial, bool masked)
{
    TestState &s = state();
    s.shown << prompt;
    if (!s.inputs.isEmpty())
        return s.inputs.dequeue();
    if (s.testMode)
        return std::nullopt;
    // `ok` tells a cancel (no value) from an empty text that was accepted (a value that is empty).
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent, title, prompt, masked ? QLineEdit::Password : QLineEdit::Normal, initial, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

void Dialogs::setTestMode(bool on)
{
    // Leaves queued answers and recorded texts as they are.
    state().testMode = on;
}

void Dialogs::queueConfirm(bool answer)
{
    state().confirms.enqueue(answer);
}

void Dialogs::queueInput(std::optional<QString> answer)
{
    state().inputs.enqueue(std::move(answer));
}

QStringList Dialogs::shown()
{
    return state().shown;
}

void Dialogs::resetTestState()
{
    // Test mode itself stays as it was. The remembered paths go too, so one test's folder does not
    // become the next one's start.
    TestState &s = state();
    s.confirms.clear();
    s.inputs.clear();
    s.files.clear();
    s.shown.clear();
    s.lastProposed.clear();
    lastPaths().clear();
}

} // namespace orbika::ui
