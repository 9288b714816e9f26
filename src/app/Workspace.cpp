#include "Workspace.h"

namespace orbika {

Workspace::Workspace(QObject *parent)
    : QObject(parent)
{
    m_calculator.setAccuracies(m_settings.accuracies);
}

void Workspace::beginSignIn()
{
    ReportAccount &account = m_reports.account();
    account.name = QStringLiteral("Utente");
    account.email = QStringLiteral("(inserire email qui)");
}

void Workspace::signIn(const Account &signedIn)
{
    ReportAccount &account = m_reports.account();
    account.name = signedIn.name;
    if (!signedIn.email.isEmpty())
        account.email = signedIn.email;
    m_role = signedIn.role;
}

void Workspace::signOut()
{
    m_reports.list().setModified(false);
    m_reports.setCurrentReportCode({});
    ReportAccount &account = m_reports.account();
    account.name = QString::fromLatin1(UnknownAccount);
    account.email.clear();
    m_role = UserRole::Guest;
}

void Workspace::setSettings(const LocalSettings &settings)
{
    m_settings = settings;
    m_calculator.setAccuracies(settings.accuracies);
}

} // namespace orbika
