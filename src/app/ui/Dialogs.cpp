#include "Dialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QQueue>
#include <QVariant>

namespace orbika::ui {

namespace {

struct TestState
{
    bool testMode = false;
    QQueue<bool> confirms;
    QQueue<std::optional<QString>> inputs;
    QStringList shown;
};

TestState &state()
{
    static TestState s;
    return s;
}

QString boxTitle()
{
    return QApplication::applicationDisplayName();
}

} // namespace

QString Dialogs::displayText(const QString &text)
{
    QString shown = text;
    shown.replace(QLatin1String("\n\r"), QLatin1String("\n"));
    shown.remove(u'\r');
    return shown;
}

bool Dialogs::confirm(QWidget *parent, const QString &text, bool yesIsDefault)
{
    TestState &s = state();
    s.shown << text;
    if (!s.confirms.isEmpty())
        return s.confirms.dequeue();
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
    bool ok = false;
    const QString text = QInputDialog::getText(parent, title, prompt, masked ? QLineEdit::Password : QLineEdit::Normal,
                                               initial, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

void Dialogs::setTestMode(bool on)
{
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
    TestState &s = state();
    s.confirms.clear();
    s.inputs.clear();
    s.shown.clear();
}

} // namespace orbika::ui
