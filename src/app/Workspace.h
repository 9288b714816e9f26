#pragma once

#include "app/Accounts.h"
#include "app/LocalSettings.h"
#include "calc/CalculatorState.h"
#include "reports/ReportSession.h"
#include "sync/ServerSettings.h"

#include <QObject>

namespace orbika {

// The session as state, without a widget: who is at the keyboard and in which role, the scrambler key, the local
// settings in force, the project's server, the calculator and the reports. The shell changes the session; the main
// window's panels each take the parts that their layer knows (the calculator, the reports, the server and the
// proxy) and render them.
class Workspace : public QObject
{
    Q_OBJECT
public:
    explicit Workspace(QObject *parent = nullptr);

    CalculatorState &calculator() { return m_calculator; }
    ReportSession &reports() { return m_reports; }
    const ReportSession &reports() const { return m_reports; }
    ReportDatabase &reportList() { return m_reports.list(); }

    const ReportAccount &account() const { return m_reports.account(); }
    UserRole role() const { return m_role; }
    // "Password" pressed: the attempt runs under a provisional name until an account matches.
    void beginSignIn();
    void signIn(const Account &account);
    // Back to no account, the report list's unsaved flag and the current report's code cleared (the list itself is
    // the window's to empty).
    void signOut();
    void setScramblerKey(const QByteArray &key) { m_reports.account().scramblerKey = key; }

    // The test accuracies go to the calculator; the proxy is read by each transfer as it starts.
    const LocalSettings &settings() const { return m_settings; }
    void setSettings(const LocalSettings &settings);
    const ServerSettings &server() const { return m_server; }
    void setServer(const ServerSettings &server) { m_server = server; }

private:
    CalculatorState m_calculator;
    ReportSession m_reports{m_calculator};
    UserRole m_role = UserRole::Guest;
    LocalSettings m_settings;
    ServerSettings m_server;
};

} // namespace orbika
