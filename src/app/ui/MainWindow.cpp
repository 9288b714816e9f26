#include "MainWindow.h"

#include "app/ProxyPasswordProtection.h"
#include "app/ui/CaseSummaryCommands.h"
#include "app/ui/Messages.h"
#include "app/ui/QtTranslations.h"
#include "app/ui/SettingsWindow.h"
#include "base/ui/AnchoredCanvas.h"
#include "base/ui/Captions.h"
#include "base/ui/Dialogs.h"
#include "base/ui/InterfaceLanguage.h"
#include "calc/CalculatorState.h"
#include "calc/ui/CalculationLogWindow.h"
#include "calc/ui/PetCtPrompt.h"
#include "calc/ui/ResultBand.h"
#include "calc/ui/StagingPanel.h"
#include "reports/ui/ReportListPanel.h"
#include "reports/ui/SpreadsheetCommands.h"
#include "reports/ReportDatabase.h"
#include "sync/ServerTransfers.h"
#include "sync/TransferFolder.h"
#include "sync/ui/ServerCommands.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QTimer>

#include <algorithm>

namespace orbika::ui {

namespace {

QAction *makeAction(QMenu *menu, const char *name, const QString &text, bool enabled = true)
{
    auto *action = menu->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    action->setEnabled(enabled);
    return action;
}

QMenu *addMenu(QWidget *parent, QMenuBar *bar, QMenu *into, const char *name, const QString &title)
{
    auto *menu = new QMenu(title, parent);
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name) + QStringLiteral("_action"));
    if (bar)
        bar->addMenu(menu);
    else
        into->addMenu(menu);
    return menu;
}

} // namespace

MainWindow::MainWindow(Workspace &workspace, QWidget *parent)
    : MainWindow(&workspace, parent)
{
}

MainWindow::MainWindow(QWidget *parent)
    : MainWindow(nullptr, parent)
{
}

MainWindow::MainWindow(Workspace *workspace, QWidget *parent)
    : QMainWindow(parent)
    , m_workspace(workspace ? *workspace : *new Workspace)
    , m_state(&m_workspace.calculator())
{
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QString::fromLatin1(ProgramTitle));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    m_canvas = new AnchoredCanvas(this, DesignClientSize.height());
    setCentralWidget(m_canvas);
    m_staging = new StagingPanel(*m_state, m_canvas, this);
    m_band = new ResultBand(*m_state, m_texts, m_canvas, this);
    m_reportList = new ReportListPanel(m_workspace.reports(), m_texts, m_canvas, this);
    m_reportList->setMessageLanguage([this] { return m_splashLanguage ? m_splashLanguage() : FallbackLanguage; });
    m_server =
        new ServerCommands(m_workspace.reports(), m_workspace.server(), m_workspace.settings().proxy, m_texts, this);
    connect(m_band, &ResultBand::shown, this, &MainWindow::estimateShown);
    connect(m_band, &ResultBand::resetRequested, this, &MainWindow::resetInputs);
    connect(m_reportList, &ReportListPanel::statusChanged, this, &MainWindow::setStatus);
    // The cohort's proposal goes into the settings window as an edit would, for the user to read and save there.
    // Closed away, it never stays in force: the settings go back to those before it, also with no settings file
    // (where an edit of the user's own stays for the run).
    connect(m_reportList, &ReportListPanel::accuraciesProposed, this, [this](const TestAccuracies &accuracies) {
        if (!m_settingsWindow)
            return;
        LocalSettings settings = m_workspace.settings();
        m_beforeProposal = settings;
        settings.accuracies = accuracies;
        m_settingsWindow->setSettings(settings);
        emit settingsRequested();
        m_beforeProposal.reset();
    });
    connect(m_server, &ServerCommands::statusChanged, this, &MainWindow::setStatus);
    connect(m_server, &ServerCommands::urlRequested, this, &MainWindow::urlRequested);
    connect(m_server, &ServerCommands::transferEnded, m_reportList, &ReportListPanel::refreshReportCount);

    buildMenus();
    buildHeaderRow();
    m_staging->buildInitialData();
    m_staging->buildPathway();
    m_band->build();
    m_reportList->build();
    m_reportList->setMenu(m_popup);
    applyCaptions(this, mainWindowCaptions(), std::nullopt);
    afterCaptions();
    // The option buttons keep their own tab stops; they all lie inside every role's window.
    for (QWidget *control : m_canvas->findChildren<QWidget *>()) {
        if (control->focusPolicy() != Qt::NoFocus && control->property("role").toString() != QLatin1String("option"))
            m_focusPolicies.push_back({control, control->focusPolicy()});
    }
    m_staging->buildWindows();

    m_statusLine = addLabel(m_canvas, "lbl_status", QStringLiteral("Pronto."), {10, 642, 740, 20}, "status");

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setSingleShot(true);
    m_timer1->setInterval(1000);
    connect(m_timer1, &QTimer::timeout, this, &MainWindow::loadLocalSettings);
    m_timer1->start();

    // At creation the display shows 4 %, with empty texts until a language is applied.
    m_state->setEstimate(4.0);
    setClientSize({756, DesignClientSize.height() - HeaderRowHeight});
    // A session of the window's own goes last, after every control and panel that works on it.
    if (!workspace)
        m_workspace.setParent(this);
}

MainWindow::~MainWindow()
{
    // A transfer still under way as the program ends leaves no copy of a database behind.
    removeOpenTransferFolders();
    // Earlier versions kept these beside the executable, where whoever shares the program's folder could read them.
    const QDir work(workingFolder());
    for (const char *name : {DownloadFileName, UploadFileName}) {
        const QString path = work.filePath(QString::fromLatin1(name));
        if (QFile::exists(path))
            QFile::remove(path);
    }
}

QString MainWindow::workingFolder()
{
    return QCoreApplication::applicationDirPath();
}

void MainWindow::setClientSize(QSize size)
{
    const int menuHeight = menuBar()->sizeHint().height();
    setFixedSize(size.width(), size.height() + menuHeight);
    if (const QScreen *screen = this->screen()) {
        QRect frame(QPoint(), frameGeometry().size().expandedTo(this->size()));
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

// ---------------------------------------------------------------------------------------------- building

void MainWindow::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    ReportListPanel *list = m_reportList;
    ServerCommands *server = m_server;

    QMenu *run = addMenu(this, bar, nullptr, "Azioni1", QString());
    connect(makeAction(run, "m2", QString(), false), &QAction::triggered, list, &ReportListPanel::importReportCode);
    connect(makeAction(run, "rep1", QStringLiteral("Invia reperto a [Curatore]")), &QAction::triggered, server,
            &ServerCommands::sendReportToCurator);
    connect(makeAction(run, "m6", QString(), false), &QAction::triggered, list, &ReportListPanel::copyReportCode);
    connect(makeAction(run, "m7", QString(), false), &QAction::triggered, list, &ReportListPanel::saveReportTextFile);
    connect(makeAction(run, "summary_pdf", QString()), &QAction::triggered, this,
            [this] { saveCaseSummaryAsPdf(*this); });
    QAction *print = makeAction(run, "summary_print", QString());
    print->setShortcut(QKeySequence::Print);
    connect(print, &QAction::triggered, this, [this] { printCaseSummary(*this); });
    QAction *testRes = makeAction(run, "test_res_menu", QStringLiteral("Test res"));
    testRes->setVisible(false);
    connect(testRes, &QAction::triggered, this, &MainWindow::testResult);
    run->addSeparator();
    connect(makeAction(run, "m3", QString()), &QAction::triggered, this, &MainWindow::resetInputs);
    connect(makeAction(run, "m4", QString()), &QAction::triggered, this, &MainWindow::settingsRequested);
    run->addSeparator();
    connect(makeAction(run, "Login1", QStringLiteral("<-- Login...")), &QAction::triggered, this,
            &MainWindow::signOutRequested);
    connect(makeAction(run, "m5", QString()), &QAction::triggered, this, &MainWindow::close);

    // F10 opens the first menu, as on the other desktop programs; Alt alone reaches the bar too (the style's).
    connect(new QShortcut(QKeySequence(Qt::Key_F10), this), &QShortcut::activated, this, [bar] {
        for (QAction *menu : bar->actions()) {
            if (menu->isVisible() && menu->isEnabled()) {
                bar->setActiveAction(menu);
                return;
            }
        }
    });

    QMenu *resources = addMenu(this, bar, nullptr, "Risorse1", QString());
    connect(makeAction(resources, "r1", QString()), &QAction::triggered, this, &MainWindow::termsRequested);
    connect(makeAction(resources, "r2", QString()), &QAction::triggered, this, &MainWindow::projectSiteRequested);
    connect(makeAction(resources, "r3", QString()), &QAction::triggered, this, &MainWindow::developerSiteRequested);

    QMenu *language = addMenu(this, bar, nullptr, "Language", QString());
    auto *languages = new QActionGroup(this);
    languages->setExclusive(true);
    for (const Language lang : allLanguages()) {
        // Each item is named for its caption: "Italiano1", "English1".
        const QString caption = languageCaption(lang);
        QAction *action = makeAction(language, "", caption);
        action->setObjectName(caption + QLatin1Char('1'));
        languages->addAction(action);
        connect(action, &QAction::triggered, this, [this, lang] {
            applyLanguage(lang);
            m_reportList->refreshReportCount();
            m_state->recompute();
        });
    }

    // The report list's menu: the current report, the database (server and files), the administrators' items.
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu1"));
    QMenu *current = addMenu(this, nullptr, m_popup, "mm1", QString());
    connect(makeAction(current, "mmm1", QString()), &QAction::triggered, list, &ReportListPanel::appendCurrentReport);
    connect(makeAction(current, "mmm5", QString()), &QAction::triggered, list,
            &ReportListPanel::overwriteSelectedReport);
    connect(makeAction(current, "mmm4", QString()), &QAction::triggered, list, &ReportListPanel::deleteSelectedReport);
    current->addSeparator();
    current->addAction(list->undoAction());
    current->addAction(list->redoAction());
    QMenu *database = addMenu(this, nullptr, m_popup, "mm2", QString());
    connect(makeAction(database, "nnn1", QString()), &QAction::triggered, server, &ServerCommands::askUpload);
    connect(makeAction(database, "nnn2", QString()), &QAction::triggered, server, &ServerCommands::askDownload);
    database->addSeparator();
    connect(makeAction(database, "nnn3", QString()), &QAction::triggered, list, &ReportListPanel::saveDatabaseFile);
    connect(makeAction(database, "nnn4", QString()), &QAction::triggered, list,
            qOverload<>(&ReportListPanel::loadDatabaseFile));
    connect(makeAction(database, "nnn5", QString()), &QAction::triggered, list, &ReportListPanel::exportCsv);
    database->addSeparator();
    connect(makeAction(database, "nnn6", QString()), &QAction::triggered, list, &ReportListPanel::clearDatabase);
    // Last, so that the items before it keep their places for the keyboard.
    database->addSeparator();
    connect(makeAction(database, "nnn7", QString()), &QAction::triggered, list, &ReportListPanel::showCohortAnalysis);
    database->addSeparator();
    connect(makeAction(database, "nnn9", QString()), &QAction::triggered, this,
            [this, list] { importCasesFromSpreadsheet(*list, m_workspace.reports(), this); });
    connect(makeAction(database, "nnn8", QString()), &QAction::triggered, this,
            [this, list] { exportTidySpreadsheet(*list, m_workspace.reports(), this); });
    QMenu *global = addMenu(this, nullptr, m_popup, "hhh", QStringLiteral("Globale (solo Amministratori)"));
    global->menuAction()->setVisible(false);
    QAction *consolidate = makeAction(global, "hhh2", QStringLiteral("Scarica e consolida database globale"));
    QFont bold = consolidate->font();
    bold.setBold(true);
    consolidate->setFont(bold);
    connect(consolidate, &QAction::triggered, server, &ServerCommands::askConsolidation);
    connect(makeAction(global, "Azzerratuttiidatabase1", QStringLiteral("Azzerra tutti i database (!!)")),
            &QAction::triggered, server, &ServerCommands::askWipe);
    QAction *check = makeAction(m_popup, "Checkconnection1", QStringLiteral("Check connection"));
    check->setVisible(false);
    connect(check, &QAction::triggered, server, &ServerCommands::checkConnectionNow);
}

void MainWindow::buildHeaderRow()
{
    addLabel(m_canvas, "Label2", QString(), {15, 6, 320, 24}, "title");
    auto *rule = new QFrame(m_canvas);
    rule->setObjectName(QStringLiteral("Bevel1"));
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    m_canvas->place(rule, {15, 32, 1164, 4});
    m_staging->buildHeader();
}

void MainWindow::afterCaptions()
{
    // Alt and the first letter of a title open that menu of the bar. A title without a letter ("?") is reached
    // with Alt or F10 and the arrow keys.
    for (QAction *menu : menuBar()->actions()) {
        QString title = menu->text();
        const auto letter = std::find_if(title.cbegin(), title.cend(), [](QChar c) { return c.isLetter(); });
        if (title.contains(u'&') || letter == title.cend())
            continue;
        title.insert(letter - title.cbegin(), u'&');
        menu->setText(title);
    }
    m_staging->nameOptions();
}

// ---------------------------------------------------------------------------------------------- the calculator

void MainWindow::resetInputs()
{
    m_state->reset();
    m_state->recompute();
}

const ShownResult &MainWindow::shownResult() const
{
    return m_band->shownResult();
}

void MainWindow::testResult()
{
    const QString answer =
        Dialogs::inputText(this, QStringLiteral("Input Box"), QStringLiteral("RES"), QStringLiteral("50"))
            .value_or(QStringLiteral("50"));
    bool ok = false;
    const int value = answer.trimmed().toInt(&ok);
    if (!ok) {
        Dialogs::error(this, m_texts.text(QT_TRID_NOOP("txt_not_whole_number")).arg(answer));
        return;
    }
    m_state->setEstimate(value);
}

// ---------------------------------------------------------------------------------------------- language

void MainWindow::applyLanguage(Language language)
{
    m_texts.apply(language);
    useQtTexts(language);
    // This window, its prompt, its log and the settings window retranslate on the change (changeEvent).
    setInterfaceLanguage(language);
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Until it applies its first language, the window keeps the captions it was built with.
    const std::optional<Language> language = interfaceLanguage();
    if (event->type() != QEvent::LanguageChange || !language || !m_texts.language())
        return;
    m_texts.apply(*language);
    applyCaptions(this, mainWindowCaptions(), *language);
    afterCaptions();
    m_staging->setLanguage(*language);
    m_reportList->setLanguage(*language);
    update();
}

Language MainWindow::messageLanguage() const
{
    if (const std::optional<Language> applied = m_texts.language())
        return *applied;
    return m_splashLanguage ? m_splashLanguage() : FallbackLanguage;
}

// ---------------------------------------------------------------------------------------------- the session

bool MainWindow::mayDiscardUnsavedWork(QWidget *asker)
{
    return !m_workspace.reportList().isModified()
        || Dialogs::confirm(asker, m_texts.text(QT_TRID_NOOP("txt_unsaved_exit")));
}

bool MainWindow::closeQuery()
{
    if (m_workspace.reportList().isModified())
        return Dialogs::confirm(this, m_texts.text(QT_TRID_NOOP("txt_unsaved_exit")));
    if (m_workspace.account().name != QLatin1String(UnknownAccount))
        return Dialogs::confirm(this, m_texts.text(QT_TRID_NOOP("txt_remember_exit")));
    return true;
}

void MainWindow::closeEvent(QCloseEvent *e)
{
    const bool skip = std::exchange(m_skipCloseQuestions, false);
    if (!skip && !closeQuery()) {
        e->ignore();
        return;
    }
    e->accept();
    if (m_exitOnClose) {
        QCoreApplication::quit();
        return;
    }
    resetInputs();
    emit sessionEnded();
}

void MainWindow::closeWithoutQuestions()
{
    m_skipCloseQuestions = true;
    close();
    m_skipCloseQuestions = false;
}

void MainWindow::applyRole(const RoleConfiguration &c)
{
    for (const char *name : {"m2", "m6", "m7"})
        findChild<QAction *>(QString::fromLatin1(name))->setEnabled(c.reportItemsEnabled);
    findChild<QAction *>(QStringLiteral("rep1"))->setVisible(c.submitVisible);
    m_staging->setMediastinoscopyVisible(c.mediastinoscopyVisible);
    findChild<QMenu *>(QStringLiteral("hhh"))->menuAction()->setVisible(c.globalMenuVisible);
    findChild<QAction *>(QStringLiteral("hhh2"))->setEnabled(c.consolidateEnabled);
    findChild<QAction *>(QStringLiteral("Checkconnection1"))->setVisible(c.checkConnectionVisible);
    findChild<QAction *>(QStringLiteral("test_res_menu"))->setVisible(c.testResultVisible);
    m_staging->setVerboseVisible(c.verboseVisible);
    setClientSize(c.clientSize);
    setWindowTitle(c.title);
    keepKeyboardInside(c.clientSize);
}

void MainWindow::keepKeyboardInside(QSize clientSize)
{
    // A guest's window cuts off the header row and the database region: Tab must not wander there unseen.
    for (const auto &[control, policy] : m_focusPolicies)
        control->setFocusPolicy(m_canvas->fitsIn(control, clientSize) ? policy : Qt::NoFocus);
    for (QWidget *w = m_canvas->nextInFocusChain(); w != m_canvas; w = w->nextInFocusChain()) {
        if (m_canvas->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void MainWindow::clearForSignOut()
{
    setWindowTitle(QString::fromLatin1(ProgramTitle));
    m_reportList->clearList();
    m_staging->forgetId();
    m_state->clearIdentity();
    m_staging->setVerboseVisible(false);
    m_reportList->refreshReportCount();
}

bool MainWindow::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate) {
        if (++m_activations == 1) {
            applyLanguage(m_splashLanguage ? m_splashLanguage() : FallbackLanguage);
            // The start-up load ran before any language was known; say again what it found.
            if (m_startupStatusKey && m_statusLine->text().isEmpty())
                setStatus(m_texts.text(m_startupStatusKey));
        }
    }
    return QMainWindow::event(e);
}

// ---------------------------------------------------------------------------------------------- settings

void MainWindow::useSettings(const LocalSettings &settings)
{
    m_workspace.setSettings(settings);
}

void MainWindow::setSettingsWindow(SettingsWindow *window)
{
    m_settingsWindow = window;
    if (window) {
        connect(window, &SettingsWindow::settingsEdited, this, &MainWindow::useSettings, Qt::UniqueConnection);
        window->setSettings(m_workspace.settings());
        window->setSettingsPath(settingsPath());
        window->setProxyKeyFolder(proxyKeyFolder());
        window->setStatusSink([this](const QString &text) { setStatus(text); });
        window->setProxyEnabledText([this] { return m_texts.text(QT_TRID_NOOP("txt_proxy_enabled")); });
        window->setEndGuard([this, window] { return mayDiscardUnsavedWork(window); });
    }
}

void MainWindow::setProxyKeyFolder(const QString &folder)
{
    m_proxyKeyFolder = folder;
    if (m_settingsWindow)
        m_settingsWindow->setProxyKeyFolder(proxyKeyFolder());
}

QString MainWindow::proxyKeyFolder() const
{
    return m_proxyKeyFolder.isEmpty() ? ProxyPasswordProtection::defaultKeyFolder() : m_proxyKeyFolder;
}

QString MainWindow::settingsPath() const
{
    return m_settingsPath.isEmpty() ? localSettingsPath() : m_settingsPath;
}

void MainWindow::loadLocalSettings()
{
    m_timer1->stop();
    const QString path = settingsPath();
    LocalSettings read = m_beforeProposal.value_or(m_workspace.settings());
    const ProxyPasswordProtection protection(proxyKeyFolder());
    const SettingsReadResult result = readLocalSettings(path, read, &protection);
    auto keep = [this](const LocalSettings &settings) {
        if (m_settingsWindow)
            m_settingsWindow->setSettings(settings); // hands the settings back as it takes them
        else
            useSettings(settings);
    };
    switch (result.status) {
    case SettingsReadResult::Status::TooShort:
        m_startupStatusKey = QT_TRID_NOOP("txt_status_load_failed");
        setStatus(m_texts.text(m_startupStatusKey));
        return;
    case SettingsReadResult::Status::BadValue:
    case SettingsReadResult::Status::Unreadable:
    case SettingsReadResult::Status::TooLarge:
        // Lines before the bad one stay applied; the status line keeps its text.
        keep(read);
        Dialogs::error(this, settingsReadMessage(messageLanguage(), path, result));
        return;
    case SettingsReadResult::Status::Loaded:
    case SettingsReadResult::Status::Missing: break;
    }
    keep(read);
    m_startupStatusKey = read.proxy.enabled ? QT_TRID_NOOP("txt_proxy_enabled") : QT_TRID_NOOP("txt_status_loaded");
    setStatus(m_texts.text(m_startupStatusKey));
}

void MainWindow::setStatus(const QString &text)
{
    m_statusLine->setText(text);
}

QString MainWindow::status() const
{
    return m_statusLine->text();
}

} // namespace orbika::ui
