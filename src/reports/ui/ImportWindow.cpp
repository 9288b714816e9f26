#include "ImportWindow.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace orbika::ui {

ImportWindow::ImportWindow(QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                  | Qt::WindowCloseButtonHint)
    , m_memo(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("Timporta_form"));
    setWindowTitle(QString());
    setAccessibleName(QStringLiteral("Nuovo reperto"));
    setModal(true);
    setFixedSize(489, 320);

    auto *heading = new QLabel(QStringLiteral("Nuovo reperto"), this);
    heading->setObjectName(QStringLiteral("Label2"));
    heading->setProperty("role", QStringLiteral("importTitle"));
    heading->setGeometry(8, 8, 300, 34);
    auto *rule = new QFrame(this);
    rule->setObjectName(QStringLiteral("Bevel5"));
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    rule->setGeometry(12, 43, 461, 4);

    m_memo->setObjectName(QStringLiteral("Memo"));
    m_memo->setGeometry(8, 53, 465, 225);
    m_memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_memo->setWordWrapMode(QTextOption::WrapAnywhere); // a code is one long word
    m_memo->setAccessibleName(QStringLiteral("Report code"));
    m_memo->setTabChangesFocus(true); // a code holds no tab, and Tab must lead on to the buttons

    auto *clear = new QPushButton(QStringLiteral("Clear"), this);
    clear->setObjectName(QStringLiteral("Button4"));
    clear->setGeometry(384, 12, 89, 25);
    auto *cancel = new QPushButton(QStringLiteral("Annulla"), this);
    cancel->setObjectName(QStringLiteral("Button3"));
    cancel->setGeometry(317, 284, 75, 25);
    auto *ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("Button2"));
    ok->setGeometry(398, 284, 75, 25);
    // Enter presses the focused button, or "Ok" when none has the focus; Escape is "Annulla".
    for (QPushButton *button : {clear, cancel, ok})
        button->setAutoDefault(true);
    ok->setDefault(true);
    // "Clear" stands above the box, the other two below it.
    setTabOrder(clear, m_memo);
    setTabOrder(m_memo, cancel);
    setTabOrder(cancel, ok);

    connect(clear, &QPushButton::clicked, m_memo, &QPlainTextEdit::clear);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void ImportWindow::showEvent(QShowEvent *event)
{
    m_memo->setFocus(); // ready for the paste
    QDialog::showEvent(event);
}

QString ImportWindow::code() const
{
    return m_memo->toPlainText();
}

void ImportWindow::setCode(const QString &code)
{
    m_memo->setPlainText(code);
}

} // namespace orbika::ui
