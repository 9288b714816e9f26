#pragma once

#include "app/InstallationConfig.h"
#include "app/LocalSettings.h"
#include "app/Session.h"
#include "base/UiTexts.h"
#include "calc/Estimate.h"
#include "calc/StagingInputs.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QProgressBar;
class QTimer;

namespace orbika {
class ReportDatabase;
class TransferView;
struct TransferContext;
} // namespace orbika

namespace orbika::ui {

class AnchoredCanvas;
class CalculationLogWindow;
class ImportWindow;
class PetCtPrompt;
class ResultSquare;
class SettingsWindow;
class TransferWindow;

// The main window `TForm1`: the calculator, the report header row, the database region, menus and status line.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // The client area the window is designed for.
    static constexpr QSize DesignClientSize{1194, 667};
    static constexpr int HeaderRowHeight = 96;

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Inputs
    StagingInputs stagingInputs() const;
    void setStagingInputs(const StagingInputs &inputs); // selects by code and by TNM text; runs no estimate
    void selectByCode(Group group, int code);
    void selectTnmByText(QComboBox *list, const QString &text);
    void resetInputs();

    // Estimate and display
    void runEstimate();
    void showEstimate();
    void checkTnm();
    void showStageGroup(); // the stage group of the TNM lists, in the language last applied
    double currentEstimate() const { return m_currentEstimate; }
    void setCurrentEstimate(double value) { m_currentEstimate = value; }
    void testResult(); // the "Test res" item

    // Language
    void applyLanguage(Language language);
    const UiTexts &texts() const { return m_texts; }
    void setSplashLanguage(std::function<Language()> source) { m_splashLanguage = std::move(source); }
    void refreshReportCount();

    // The report database
    ReportDatabase *reports() const { return m_reports; }
    void setScramblerKey(const QString &key) { m_scramblerKey = key; }
    QString composeReportText() const;
    QString makeReportCode(); // empty when the report cannot be coded (the status line says why)
    QString currentReportCode() const { return m_currentReportCode; }
    void appendCurrentReport();
    void overwriteSelectedReport();
    void deleteSelectedReport();
    void clearDatabase();
    void selectReport(int row);
    int selectedReport() const; // -1 for none

    // Files and exchange
    void saveDatabaseFile();
    void loadDatabaseFile();
    bool loadDatabaseFile(const QString &path); // false: nothing changed, and a message said why
    void exportCsv();
    void copyReportCode();
    void saveReportTextFile();
    void importReportCode();
    void setImportWindow(ImportWindow *window) { m_importWindow = window; }
    ImportWindow *importWindow();

    // The project's server
    void setServerSettings(const ServerSettings &settings) { m_server = settings; }
    const ServerSettings &serverSettings() const { return m_server; }
    void setTransferWindow(TransferWindow *window);
    TransferWindow *transferWindow();
    // Where the temporary transfer files go; empty: beside the executable or in the user's data folder.
    void setTransferFolder(const QString &folder) { m_transferFolder = folder; }
    QString transferFolder() const;
    QString lastUploadName() const { return m_lastUploadName; }
    bool isConsolidated() const;
    void nnn1Click(); // upload command
    void uploadDatabase();
    void btn_saveClick(); // the upload transfer
    void nnn2Click(); // download command
    void downloadFromServer(bool consolidate);
    void hhh2Click(); // consolidation
    void Azzerratuttiidatabase1Click(); // wipe command
    void wipeServerDatabases();
    void rep1Click();
    void submitReport(const QString &page);
    void Checkconnection1Click();

    // Session state
    bool unsavedChanges() const { return m_unsavedChanges; }
    void setUnsavedChanges(bool on) { m_unsavedChanges = on; }
    bool exitOnClose() const { return m_exitOnClose; }
    void setExitOnClose(bool on) { m_exitOnClose = on; }
    QString accountName() const { return m_accountName; }
    void setAccountName(const QString &name) { m_accountName = name; }
    QString accountEmail() const { return m_accountEmail; }
    void setAccountEmail(const QString &email) { m_accountEmail = email; }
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

    // Settings the estimate reads. With a settings window they live in its controls.
    void setSettingsWindow(SettingsWindow *window);
    SettingsWindow *settingsWindow() const { return m_settingsWindow; }
    void setSettingsPath(const QString &path) { m_settingsPath = path; }
    QString settingsPath() const;
    // Where the key that protects the proxy password lives; empty: the user's configuration folder.
    void setProxyKeyFolder(const QString &folder);
    QString proxyKeyFolder() const;
    TestAccuracies accuracies() const;
    LocalSettings localSettings() const;
    void loadLocalSettings();

    void setStatus(const QString &text);
    QString status() const;
    void setClientSize(QSize size);

    PetCtPrompt *petCtPrompt() const { return m_petPrompt; }
    CalculationLogWindow *logWindow() const { return m_logWindow; }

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
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct OptionGroup
    {
        QButtonGroup *buttons = nullptr;
    };

    void buildMenus();
    void buildHeaderRow();
    void buildInitialData();
    void buildStagingPathway();
    void buildResultBand();
    void buildDatabaseRegion();
    QAbstractButton *addOption(QWidget *parent, Group group, const char *name, const char *caption, int code,
                               QRect geometry);
    QLabel *addLabel(QWidget *parent, const char *name, const QString &text, QRect geometry,
                     const char *role = nullptr);
    void optionClicked(Group group, int code);
    bool replaceAngleBracketsInId(); // false when the ID is then empty (and says so)
    std::optional<QString> tryMakeReportCode(); // nullopt: refused, and the status line says why
    std::optional<QString> roundTripCurrentReport(); // nullopt: refused, and the status line says why
    void selectByProgram(int row);
    void afterCaptions(); // menu mnemonics and the option buttons' names, after new captions
    void keepKeyboardInside(QSize clientSize); // Tab reaches only the controls inside the window
    void openListMenu(); // the report list's menu, opened from the keyboard
    void petCtCheck(Group clicked);
    void updatePathway(const StagingInputs &inputs);
    TransferContext transferContext(TransferView &view) const;
    // The language of messages: the one applied, or before that the splash's choice.
    Language messageLanguage() const;

    UiTexts m_texts;
    LocalSettings m_localSettings; // used only while no settings window is attached
    SettingsWindow *m_settingsWindow = nullptr;
    QString m_settingsPath;
    QString m_proxyKeyFolder;
    bool m_skipCloseQuestions = false;
    std::function<Language()> m_splashLanguage;
    double m_currentEstimate = 4.0;
    int m_activations = 0;
    bool m_unsavedChanges = false;
    bool m_exitOnClose = false;
    QString m_accountName = QStringLiteral("unknown");
    QString m_accountEmail;
    ServerSettings m_server;
    TransferWindow *m_transferWindow = nullptr;
    QString m_transferFolder;
    QString m_lastUploadName;
    const char *m_startupStatusKey = nullptr; // the settings status to show once the language is known

    AnchoredCanvas *m_canvas = nullptr;
    std::array<QButtonGroup *, GroupCount> m_groups{};
    QLineEdit *m_id = nullptr;
    QComboBox *m_t = nullptr;
    QComboBox *m_n = nullptr;
    QComboBox *m_m = nullptr;
    QLabel *m_tnmOk = nullptr;
    QLabel *m_stage = nullptr;
    QCheckBox *m_verbose = nullptr;
    QFrame *m_pathwayBar = nullptr;
    QFrame *m_pathwayFill = nullptr;
    QLabel *m_greyHead = nullptr;
    QLabel *m_greenHead = nullptr;
    QFrame *m_mediastinoscopyPanel = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_marker = nullptr;
    QFrame *m_resultFrame = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_comment = nullptr;
    ResultSquare *m_square = nullptr;
    QLabel *m_statusLine = nullptr;
    QLabel *m_count = nullptr;
    QListView *m_db = nullptr;
    ReportDatabase *m_reports = nullptr;
    QCheckBox *m_loadOnSelection = nullptr;
    QString m_scramblerKey;
    QString m_currentReportCode;
    bool m_selectingByProgram = false;
    int m_pressedSelectedRow = -1; // the selected entry a left button went down on, if it did
    ImportWindow *m_importWindow = nullptr;
    QFrame *m_firstUseHint = nullptr;
    QLabel *m_mouseHint = nullptr;
    QMenu *m_popup = nullptr;
    std::vector<std::pair<QWidget *, Qt::FocusPolicy>> m_focusPolicies; // as built, for keepKeyboardInside
    QTimer *m_timer1 = nullptr;
    PetCtPrompt *m_petPrompt = nullptr;
    CalculationLogWindow *m_logWindow = nullptr;
};

} // namespace orbika::ui
