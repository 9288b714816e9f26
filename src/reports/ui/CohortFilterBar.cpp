#include "CohortFilterBar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace orbika::ui {

CohortFilterBar::CohortFilterBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cohort_filter"));
    const auto box = [this](const char *name, QLabel *&label, QLineEdit *&edit) {
        label = new QLabel(this);
        edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        label->setBuddy(edit);
        edit->installEventFilter(this);
    };
    box("cohort_filter_accounts", m_accountsLabel, m_accounts);
    box("cohort_filter_from", m_fromLabel, m_from);
    box("cohort_filter_to", m_toLabel, m_to);
    m_from->setMaximumWidth(110);
    m_to->setMaximumWidth(110);
    m_apply = new QPushButton(this);
    m_apply->setObjectName(QStringLiteral("cohort_filter_apply"));
    m_apply->setAutoDefault(false);
    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("cohort_filter_problem"));
    m_problem->setStyleSheet(QStringLiteral("color: #b00020"));
    connect(m_apply, &QPushButton::clicked, this, &CohortFilterBar::apply);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_accountsLabel);
    layout->addWidget(m_accounts, 1);
    layout->addWidget(m_fromLabel);
    layout->addWidget(m_from);
    layout->addWidget(m_toLabel);
    layout->addWidget(m_to);
    layout->addWidget(m_apply);
    layout->addWidget(m_problem);
    setLanguage(m_language);
}

void CohortFilterBar::setLanguage(Language language)
{
    m_language = language;
    const auto text = [language](const char *key) { return UiTexts::text(language, key); };
    m_accountsLabel->setText(text(QT_TRID_NOOP("txt_cohort_filter_accounts_label")));
    m_accounts->setPlaceholderText(text(QT_TRID_NOOP("txt_cohort_filter_accounts_hint")));
    m_accounts->setAccessibleName(text(QT_TRID_NOOP("txt_cohort_filter_accounts_label")));
    m_fromLabel->setText(text(QT_TRID_NOOP("txt_cohort_filter_from_label")));
    m_from->setAccessibleName(text(QT_TRID_NOOP("txt_cohort_filter_from_label")));
    m_toLabel->setText(text(QT_TRID_NOOP("txt_cohort_filter_to_label")));
    m_to->setAccessibleName(text(QT_TRID_NOOP("txt_cohort_filter_to_label")));
    for (QLineEdit *edit : {m_from, m_to})
        edit->setPlaceholderText(text(QT_TRID_NOOP("txt_cohort_filter_date_hint")));
    m_apply->setText(text(QT_TRID_NOOP("txt_cohort_filter_apply")));
    showProblems();
}

void CohortFilterBar::showProblems()
{
    QStringList texts;
    for (const auto &[key, argument] : std::as_const(m_problems)) {
        const QString problem = UiTexts::text(m_language, key);
        texts << (argument.isNull() ? problem : problem.arg(argument));
    }
    m_problem->setText(texts.join(QLatin1String(" ")));
}

void CohortFilterBar::apply()
{
    CohortFilter filter;
    for (const QString &name : m_accounts->text().split(u',', Qt::SkipEmptyParts)) {
        if (const QString account = name.trimmed(); !account.isEmpty())
            filter.accounts << account;
    }
    m_problems.clear();
    const auto date = [&](QLineEdit *edit, std::optional<QDate> &into) {
        const QString given = edit->text().trimmed();
        if (given.isEmpty())
            return;
        into = cohortIsoDate(given);
        if (!into)
            m_problems.append({QT_TRID_NOOP("txt_cohort_filter_bad_date"), given});
    };
    date(m_from, filter.from);
    date(m_to, filter.to);
    if (m_problems.isEmpty() && filter.from && filter.to && *filter.from > *filter.to)
        m_problems.append({QT_TRID_NOOP("txt_cohort_filter_reversed"), QString()});
    showProblems();
    if (!m_problems.isEmpty())
        return;
    m_filter = filter;
    emit filterChanged(m_filter);
}

bool CohortFilterBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == m_accounts || watched == m_from || watched == m_to)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter applies the filter, and goes no further to the window's default button.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            apply();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace orbika::ui
