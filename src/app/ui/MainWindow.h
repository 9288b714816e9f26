#pragma once

#include "app/InstallationConfig.h"
#include "app/LocalSettings.h"
#include "app/Session.h"
#include "app/Workspace.h"
#include "base/UiTexts.h"
#include "calc/CalculatorState.h"
#include "calc/ResultDisplay.h"
#include "calc/ui/StagingPanel.h"
#include "reports/ReportDatabase.h"
#include "reports/ui/ReportListPanel.h"
#include "sync/ui/ServerCommands.h"

#include <QMainWindow>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QLabel;
class QMenu;
class QTimer;

namespace orbika::ui {

class AnchoredCanvas;
class ResultBand;
class SettingsWindow;

// The main window `TForm1`: a frame that places the calculator's panels (the staging inputs, the result band), the
// report list and the server commands on one client area, and holds the menus, the language, the role's shape and
// the status line. The state lives in the session's Workspace, whose parts the panels render.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // The client area the window is designed for.
    static constexpr QSize DesignClientSize{1194, 667};
    static constexpr int HeaderRowHeight = 96;

    // A window of the given session, which outlives it.
    explicit MainWindow(Workspace &workspace, QWidget *parent = nullptr);
    // A window with a session of its own.
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    Workspace &workspace() const { return m_workspace; }
    CalculatorState &calculator() const { return *m_state; }
    StagingPanel *staging() const { return m_staging; }
    ReportListPanel *reportList() const { return m_reportList; }
    ServerCommands *serverCommands() const { return m_server; }
    // The estimate and its texts as the result band shows them now.
    const ShownResult &shownResult() const;

    // The calculator's own commands, which the menus and the result band give.
    void resetInputs(); // every input back to its default, and the estimate of them
    void testResult(); // the "Test res" item

    // Language
    void applyLanguage(Language language);
    const UiTexts &texts() const { return m_texts; }
    void setSplashLanguage(std::function<Language()> source) { m_splashLanguage = std::move(source); }

    // The session's end
    bool exitOnClose() const { return m_exitOnClose; }
    void setExitOnClose(bool on) { m_exitOnClose = on; }
    bool closeQuery();
    // Before the program ends from another window (the terms, the settings' reset): with unsaved changes, the
    // close question about them, asked over `asker`. True when the program may end.
    bool mayDiscardUnsavedWork(QWidget *asker);
    // Shapes the window for a session's role: size, title, the role's menu items, panel and check box.
    void applyRole(const RoleConfiguration &configuration);
    // The window's part of a sign-out: title, report list, ID and TNM boxes, verbose box, count label.
    void clearForSignOut();
    // Closes without the close questions (they were asked already).
    void closeWithoutQuestions();

    // The local settings, which the window reads from their file into the session: the test accuracies the
    // estimate reads and the proxy of the transfers. The settings window edits a copy and hands every change back.
    void setSettingsWindow(SettingsWindow *window);
    SettingsWindow *settingsWindow() const { return m_settingsWindow; }
    void setSettingsPath(const QString &path) { m_settingsPath = path; }
    QString settingsPath() const;
    // Where the key that protects the proxy password lives; empty: the user's configuration folder.
    void setProxyKeyFolder(const QString &folder);
    QString proxyKeyFolder() const;
    void loadLocalSettings();

    void setStatus(const QString &text);
    QString status() const;
    void setClientSize(QSize size);

    // Where the working files (settings, temporary transfer files) live.
    static QString workingFolder();

signals:
    void estimateShown();
    // The window closed and the program goes on: the splash takes over again.
    void sessionEnded();
    void settingsRequested();
    void signOutRequested();
    void termsRequested();
    void projectSiteRequested();
    void developerSiteRequested();
    // A web address for the desktop's browser.
    void urlRequested(const QString &address);

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    MainWindow(Workspace *workspace, QWidget *parent);
    void buildMenus();
    void buildHeaderRow();
    void afterCaptions(); // menu mnemonics and the option buttons' names, after new captions
    void keepKeyboardInside(QSize clientSize); // Tab reaches only the controls inside the window
    void useSettings(const LocalSettings &settings);
    // The language of messages: the one applied, or before that the splash's choice.
    Language messageLanguage() const;

    UiTexts m_texts;
    Workspace &m_workspace;
    CalculatorState *m_state;
    SettingsWindow *m_settingsWindow = nullptr;
    QString m_settingsPath;
    QString m_proxyKeyFolder;
    std::optional<LocalSettings> m_beforeProposal; // while the settings window shows a proposal of the cohort's
    bool m_skipCloseQuestions = false;
    std::function<Language()> m_splashLanguage;
    int m_activations = 0;
    bool m_exitOnClose = false;
    const char *m_startupStatusKey = nullptr; // the settings status to show once the language is known

    AnchoredCanvas *m_canvas = nullptr;
    StagingPanel *m_staging = nullptr;
    ResultBand *m_band = nullptr;
    ReportListPanel *m_reportList = nullptr;
    ServerCommands *m_server = nullptr;
    QLabel *m_statusLine = nullptr;
    QMenu *m_popup = nullptr;
    std::vector<std::pair<QWidget *, Qt::FocusPolicy>> m_focusPolicies; // as built, for keepKeyboardInside
    QTimer *m_timer1 = nullptr;
};

} // namespace orbika::ui
