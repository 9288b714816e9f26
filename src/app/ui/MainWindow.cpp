#include "MainWindow.h"

#include "base/ui/Captions.h"
#include "base/ui/Dialogs.h"
#include "base/ui/InterfaceLanguage.h"
#include "app/ui/Messages.h"
#include "base/ui/MenuKeys.h"
#include "app/ui/QtTranslations.h"
#include "app/ProxyPasswordProtection.h"
#include "app/ui/SettingsWindow.h"
#include "calc/ResultDisplay.h"
#include "calc/StageGroup.h"
#include "calc/ui/CalculationLogWindow.h"
#include "calc/ui/PetCtPrompt.h"
#include "base/ui/Pictures.h"
#include "calc/ui/ResultSquare.h"
#include "reports/ReportDatabase.h"
#include "reports/ReportText.h"
#include "reports/TextScrambler.h"
#include "reports/CsvExport.h"
#include "reports/DatabaseFile.h"
#include "reports/ui/ImportWindow.h"
#include "reports/ui/ReportItemDelegate.h"
#include "sync/ConnectionCheck.h"
#include "sync/ServerTransfers.h"
#include "sync/WebSubmission.h"
#include "sync/ui/TransferRunner.h"
#include "sync/ui/TransferWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QProgressDialog>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace orbika::ui {

// The client area of the window, laid out at its design size. Controls keep their distance from the left and
// bottom edges, so a lower window loses the upper rows at the top; a few controls keep their distance from
// the top instead, and the report list stretches between both.
class AnchoredCanvas : public QWidget
{
public:
    enum class Anchor {
        BottomLeft,
        TopLeft,
        TopAndBottom,
        Bottom // like BottomLeft, but the widget moves sideways on its own (the estimate marker)
    };

    explicit AnchoredCanvas(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("clientArea"));
    }

    void place(QWidget *widget, QRect design, Anchor anchor = Anchor::BottomLeft)
    {
        m_items.push_back({widget, design, anchor});
        widget->setGeometry(design);
        position(m_items.back());
    }

    // Whether `widget`, or the placed control that holds it, lies wholly inside a client area of `size`.
    bool fitsIn(const QWidget *widget, QSize size) const
    {
        for (const QWidget *w = widget; w && w != this; w = w->parentWidget()) {
            for (const Item &item : m_items) {
                if (item.widget == w)
                    return QRect(QPoint(), size).contains(placed(item, size.height()));
            }
        }
        return true;
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        for (const Item &item : m_items)
            position(item);
    }

private:
    struct Item
    {
        QWidget *widget;
        QRect design;
        Anchor anchor;
    };

    static QRect placed(const Item &item, int areaHeight)
    {
        const int dy = areaHeight - MainWindow::DesignClientSize.height();
        QRect r = item.design;
        switch (item.anchor) {
        case Anchor::BottomLeft: r.translate(0, dy); break;
        case Anchor::TopLeft: break;
        case Anchor::TopAndBottom: r.setHeight(std::max(0, r.height() + dy)); break;
        case Anchor::Bottom: r.translate(item.widget->x() - r.x(), dy); break;
        }
        return r;
    }

    void position(const Item &item) const { item.widget->setGeometry(placed(item, height())); }

    std::vector<Item> m_items;
};

namespace {

using Anchor = AnchoredCanvas::Anchor;

QColor bandColour(BandColour colour)
{
    switch (colour) {
    case BandColour::Lime: return QColor(0, 255, 0);
    case BandColour::Yellow: return QColor(255, 255, 0);
    case BandColour::Red: return QColor(255, 0, 0);
    }
    return {};
}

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

// Tab reaches an option group at its selected option, as it does a group of radio buttons; the arrow keys move
// within the group and select as they go (QAbstractButton does that for the buttons of an exclusive group).
void makeTabStop(QAbstractButton *selected)
{
    for (QAbstractButton *button : selected->group()->buttons())
        button->setFocusPolicy(button == selected ? Qt::StrongFocus : Qt::ClickFocus);
}

// What opens a control's menu from the keyboard: the Menu key, Shift+F10, and the request the platform makes of
// the Menu key.
bool isKeyboardMenuRequest(const QEvent *e)
{
    if (e->type() == QEvent::ContextMenu)
        return static_cast<const QContextMenuEvent *>(e)->reason() == QContextMenuEvent::Keyboard;
    if (e->type() != QEvent::KeyPress)
        return false;
    return opensMenu(static_cast<const QKeyEvent *>(e));
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QString::fromLatin1(ProgramTitle));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    m_canvas = new AnchoredCanvas(this);
    setCentralWidget(m_canvas);

    buildMenus();
    buildHeaderRow();
    buildInitialData();
    buildStagingPathway();
    buildResultBand();
    buildDatabaseRegion();
    applyCaptions(this, mainWindowCaptions(), std::nullopt);
    afterCaptions();
    // The option buttons keep their own tab stops (makeTabStop); they all lie inside every role's window.
    for (QWidget *control : m_canvas->findChildren<QWidget *>()) {
        if (control->focusPolicy() != Qt::NoFocus && control->property("role").toString() != QLatin1String("option"))
            m_focusPolicies.push_back({control, control->focusPolicy()});
    }

    m_petPrompt = new PetCtPrompt(this);
    m_logWindow = new CalculationLogWindow(this);

    m_statusLine = addLabel(m_canvas, "lbl_status", QStringLiteral("Pronto."), {10, 642, 740, 20}, "status");

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setSingleShot(true);
    m_timer1->setInterval(1000);
    connect(m_timer1, &QTimer::timeout, this, &MainWindow::loadLocalSettings);
    m_timer1->start();

    // At creation the display shows 4 %, with empty texts until a language is applied.
    m_currentEstimate = 4.0;
    showEstimate();
    setClientSize({756, DesignClientSize.height() - HeaderRowHeight});
}

MainWindow::~MainWindow()
{
    const QDir work(transferFolder());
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

QLabel *MainWindow::addLabel(QWidget *parent, const char *name, const QString &text, QRect geometry, const char *role)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    if (role)
        label->setProperty("role", QString::fromLatin1(role));
    if (parent == m_canvas)
        m_canvas->place(label, geometry);
    else
        label->setGeometry(geometry);
    return label;
}

QAbstractButton *MainWindow::addOption(QWidget *parent, Group group, const char *name, const char *caption, int code,
                                       QRect geometry)
{
    auto *button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setCheckable(true);
    button->setAutoDefault(false);
    button->setProperty("role", QStringLiteral("option"));
    if (parent == m_canvas)
        m_canvas->place(button, geometry);
    else
        button->setGeometry(geometry);
    QButtonGroup *&buttons = m_groups[static_cast<int>(group)];
    if (!buttons) {
        buttons = new QButtonGroup(this);
        buttons->setExclusive(true);
        connect(buttons, &QButtonGroup::idClicked, this, [this, group](int id) { optionClicked(group, id); });
        connect(buttons, &QButtonGroup::buttonToggled, this, [](QAbstractButton *b, bool on) {
            if (on)
                makeTabStop(b);
        });
    }
    buttons->addButton(button, code);
    if (code == 1)
        button->setChecked(true);
    else if (QAbstractButton *selected = buttons->checkedButton())
        makeTabStop(selected);
    return button;
}

void MainWindow::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    QMenu *run = addMenu(this, bar, nullptr, "Azioni1", QString());
    QAction *importReport = makeAction(run, "m2", QString(), false);
    connect(importReport, &QAction::triggered, this, &MainWindow::importReportCode);
    QAction *sendReport = makeAction(run, "rep1", QStringLiteral("Invia reperto a [Curatore]"));
    connect(sendReport, &QAction::triggered, this, &MainWindow::rep1Click);
    connect(makeAction(run, "m6", QString(), false), &QAction::triggered, this, &MainWindow::copyReportCode);
    connect(makeAction(run, "m7", QString(), false), &QAction::triggered, this, &MainWindow::saveReportTextFile);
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
    Q_UNUSED(sendReport);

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
    QAction *italian = makeAction(language, "Italiano1", QStringLiteral("Italiano"));
    QAction *english = makeAction(language, "English1", QStringLiteral("English"));
    languages->addAction(italian);
    languages->addAction(english);
    for (auto [action, lang] : {std::pair{italian, Language::Italian}, std::pair{english, Language::English}}) {
        connect(action, &QAction::triggered, this, [this, lang] {
            applyLanguage(lang);
            refreshReportCount();
            runEstimate();
        });
    }

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu1"));
    QMenu *current = addMenu(this, nullptr, m_popup, "mm1", QString());
    connect(makeAction(current, "mmm1", QString()), &QAction::triggered, this, &MainWindow::appendCurrentReport);
    connect(makeAction(current, "mmm5", QString()), &QAction::triggered, this, &MainWindow::overwriteSelectedReport);
    connect(makeAction(current, "mmm4", QString()), &QAction::triggered, this, &MainWindow::deleteSelectedReport);
    QMenu *database = addMenu(this, nullptr, m_popup, "mm2", QString());
    connect(makeAction(database, "nnn1", QString()), &QAction::triggered, this, &MainWindow::nnn1Click);
    connect(makeAction(database, "nnn2", QString()), &QAction::triggered, this, &MainWindow::nnn2Click);
    database->addSeparator();
    connect(makeAction(database, "nnn3", QString()), &QAction::triggered, this,
            qOverload<>(&MainWindow::saveDatabaseFile));
    connect(makeAction(database, "nnn4", QString()), &QAction::triggered, this,
            qOverload<>(&MainWindow::loadDatabaseFile));
    connect(makeAction(database, "nnn5", QString()), &QAction::triggered, this, &MainWindow::exportCsv);
    database->addSeparator();
    connect(makeAction(database, "nnn6", QString()), &QAction::triggered, this, &MainWindow::clearDatabase);
    QMenu *global = addMenu(this, nullptr, m_popup, "hhh", QStringLiteral("Globale (solo Amministratori)"));
    global->menuAction()->setVisible(false);
    QAction *consolidate = makeAction(global, "hhh2", QStringLiteral("Scarica e consolida database globale"));
    QFont bold = consolidate->font();
    bold.setBold(true);
    consolidate->setFont(bold);
    connect(consolidate, &QAction::triggered, this, &MainWindow::hhh2Click);
    connect(makeAction(global, "Azzerratuttiidatabase1", QStringLiteral("Azzerra tutti i database (!!)")),
            &QAction::triggered, this, &MainWindow::Azzerratuttiidatabase1Click);
    QAction *check = makeAction(m_popup, "Checkconnection1", QStringLiteral("Check connection"));
    check->setVisible(false);
    connect(check, &QAction::triggered, this, &MainWindow::Checkconnection1Click);
}

void MainWindow::buildHeaderRow()
{
    addLabel(m_canvas, "Label2", QString(), {15, 6, 320, 24}, "title");
    auto *rule = new QFrame(m_canvas);
    rule->setObjectName(QStringLiteral("Bevel1"));
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    m_canvas->place(rule, {15, 32, 1164, 4});

    QLabel *idLabel = addLabel(m_canvas, "Label3", QStringLiteral("ID"), {15, 48, 22, 22}, "heading");
    m_id = new QLineEdit(m_canvas);
    m_id->setObjectName(QStringLiteral("edit_id"));
    m_canvas->place(m_id, {40, 45, 220, 28});
    idLabel->setBuddy(m_id);
    m_id->setAccessibleName(QStringLiteral("ID"));

    addLabel(m_canvas, "Label5", QStringLiteral("TNM"), {290, 41, 40, 18}, "heading");
    QLabel *link = addLabel(m_canvas, "Label6", QStringLiteral("(IASLC clas.)"), {330, 41, 110, 18}, "link");
    link->setCursor(Qt::PointingHandCursor);
    addLabel(m_canvas, "Label9", QString(), {290, 61, 145, 18}, "note");

    const struct
    {
        const char *header;
        const char *name;
        const QStringList &items;
        int x;
    } lists[] = {{"T", "cb_t", tnmTItems(), 445}, {"N", "cb_n", tnmNItems(), 515}, {"M", "cb_m", tnmMItems(), 585}};
    QComboBox **targets[] = {&m_t, &m_n, &m_m};
    int i = 0;
    for (const auto &list : lists) {
        auto *header = addLabel(m_canvas, (QByteArray("lbl_") + list.name).constData(),
                                QString::fromLatin1(list.header), {list.x, 38, 62, 16}, "heading");
        header->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        auto *combo = new QComboBox(m_canvas);
        combo->setObjectName(QString::fromLatin1(list.name));
        combo->addItems(list.items);
        combo->setAccessibleName(QStringLiteral("%1 (TNM)").arg(QLatin1String(list.header)));
        m_canvas->place(combo, {list.x, 56, 62, 26});
        header->setBuddy(combo);
        connect(combo, &QComboBox::currentTextChanged, this, &MainWindow::checkTnm);
        connect(combo, &QComboBox::currentTextChanged, this, &MainWindow::showStageGroup);
        *targets[i++] = combo;
    }
    m_t->setMaxVisibleItems(15);

    m_tnmOk = addLabel(m_canvas, "tnmok", QString(), {655, 56, 26, 26});
    m_tnmOk->setPixmap(tnmCheckMark());
    m_tnmOk->setAccessibleName(QStringLiteral("TNM complete"));
    m_tnmOk->hide();

    // Under the lists: the header row ends at y = 96, and a guest's shorter window must not show a sliver of it.
    m_stage = addLabel(m_canvas, "lbl_stage", QString(), {445, 82, 310, 14}, "stage");
    m_stage->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void MainWindow::buildInitialData()
{
    addLabel(m_canvas, "t1", QString(), {15, 100, 340, 22}, "column");

    constexpr int labelX = 15;
    constexpr int buttonX = 140;
    constexpr int step = 75;
    const QSize button(73, 33);
    auto at = [&](int column, int y) { return QRect(QPoint(buttonX + column * step, y), button); };

    addLabel(m_canvas, "tt1", QString(), {labelX, 130, 122, 33}, "group");
    addOption(m_canvas, Group::Location, "SpeedButton3", "", code::Peripheral, at(0, 130));
    addOption(m_canvas, Group::Location, "SpeedButton4", "", code::Central, at(1, 130));

    addLabel(m_canvas, "tt2", QString(), {labelX, 168, 122, 33}, "group");
    addOption(m_canvas, Group::Size, "SpeedButton5", "≤1cm", code::SizeUpTo1, at(0, 168));
    addOption(m_canvas, Group::Size, "SpeedButton1", "1.1-2cm", code::Size1To2, at(1, 168));
    addOption(m_canvas, Group::Size, "SpeedButton2", "2.1-3cm", code::Size2To3, at(2, 168));
    addOption(m_canvas, Group::Size, "SpeedButton6", "3.1-7cm", code::Size3To7, at(0, 203));
    addOption(m_canvas, Group::Size, "SpeedButton27", ">7cm", code::SizeOver7, at(1, 203));

    addLabel(m_canvas, "tt3", QString(), {labelX, 240, 122, 18}, "group");
    addLabel(m_canvas, "tt4", QString(), {labelX, 257, 122, 16}, "note");
    addOption(m_canvas, Group::PleuralContact, "SpeedButton9", "", code::No, at(0, 241));
    addOption(m_canvas, Group::PleuralContact, "SpeedButton10", "", code::Yes, at(1, 241));

    addLabel(m_canvas, "tt5", QString(), {labelX, 279, 122, 33}, "group");
    addOption(m_canvas, Group::Histology, "SpeedButton11", "", code::HistologyUnknown, at(0, 279));
    addOption(m_canvas, Group::Histology, "SpeedButton12", "ADK", code::Adk, at(1, 279));
    addOption(m_canvas, Group::Histology, "SpeedButton13", "", code::Squamous, at(2, 279));

    addLabel(m_canvas, "tt6", QString(), {labelX, 317, 122, 33}, "group");
    addOption(m_canvas, Group::Cea, "SpeedButton7", "", code::CeaUnknown, at(0, 317));
    addOption(m_canvas, Group::Cea, "SpeedButton8", "CEA <5", code::CeaBelow5, at(1, 317));
    addOption(m_canvas, Group::Cea, "SpeedButton14", "CEA ≥5", code::CeaAtLeast5, at(2, 317));

    addLabel(m_canvas, "tt7", QString(), {labelX, 354, 124, 18}, "group");
    // In two lines where it is wider than the group's name above it ("almeno 1, ..."), still clear of the result band.
    QLabel *hilarNote = addLabel(m_canvas, "tt8", QString(), {labelX, 371, 124, 30}, "note");
    hilarNote->setWordWrap(true);
    hilarNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    addOption(m_canvas, Group::HilarNodes, "SpeedButton15", "", code::No, at(0, 355));
    addOption(m_canvas, Group::HilarNodes, "SpeedButton16", "", code::Yes, at(1, 355));
}

void MainWindow::buildStagingPathway()
{
    addLabel(m_canvas, "t2", QString(), {395, 100, 210, 22}, "column");
    m_verbose = new QCheckBox(QStringLiteral("Verboso"), m_canvas);
    m_verbose->setObjectName(QStringLiteral("cb_verboso"));
    m_canvas->place(m_verbose, {620, 100, 115, 22});
    m_verbose->hide();
    connect(m_verbose, &QCheckBox::clicked, this, [this] {
        m_logWindow->show();
        m_logWindow->raise();
    });

    m_pathwayBar = new QFrame(m_canvas);
    m_pathwayBar->setObjectName(QStringLiteral("Shape1"));
    m_canvas->place(m_pathwayBar, {398, 130, 48, PathwayBarHeight});
    m_pathwayFill = new QFrame(m_pathwayBar);
    m_pathwayFill->setObjectName(QStringLiteral("sh_arrow"));
    m_pathwayFill->setGeometry(0, 0, 48, 0);

    const QSize headSize(64, 34);
    m_greenHead = addLabel(m_canvas, "Image2", QString(), {390, 313, 64, 34});
    m_greenHead->setPixmap(pathwayHead(QColor(0, 200, 0), headSize));
    m_greenHead->setAccessibleName(QStringLiteral("Work-up complete"));
    m_greyHead = addLabel(m_canvas, "Image1", QString(), {390, 313, 64, 34});
    m_greyHead->setPixmap(pathwayHead(QColor(0xb4, 0xb8, 0xbe), headSize));
    m_greyHead->setAccessibleName(QStringLiteral("Work-up not complete"));
    // Under the head, in two lines, clear of the result rows and the mediastinoscopy panel.
    QLabel *done = addLabel(m_canvas, "tt9", QString(), {378, 349, 80, 32}, "pathway");
    done->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    done->setWordWrap(true);

    constexpr int labelX = 458;
    constexpr int buttonX = 555;
    const QSize button(60, 33);
    auto at = [&](int column, int y) { return QRect(QPoint(buttonX + column * 62, y), button); };
    const struct
    {
        Group group;
        const char *label;
        const char *caption;
        const char *buttons[3];
        int y;
    } rows[] = {
        {Group::CtResult, "Label16", "", {"sb_tc0", "sb_tc1", "sb_tc2"}, 130},
        {Group::PetResult, "Label17", "PET-CT", {"sb_pc0", "SpeedButton25", "SpeedButton24"}, 184},
        {Group::TbnaResult, "Label18", "TBNA", {"sb_tbna0", "SpeedButton18", "SpeedButton19"}, 226},
        {Group::EbusResult, "Label19", "EBUS/EUS-NA", {"sb_ebus0", "SpeedButton21", "SpeedButton22"}, 268},
    };
    static const char *const results[] = {"N/A", "pos", "neg"};
    for (const auto &row : rows) {
        addLabel(m_canvas, row.label, QString::fromLatin1(row.caption), {labelX, row.y, 95, 33}, "group");
        for (int c = 0; c < 3; ++c)
            addOption(m_canvas, row.group, row.buttons[c], results[c], c + 1, at(c, row.y));
    }
    addLabel(m_canvas, "tt11", QString(), {labelX, 163, 290, 16}, "note");
    QLabel *note = addLabel(m_canvas, "Label8", QString(), {labelX, 306, 277, 22}, "framed");
    note->setAlignment(Qt::AlignCenter);

    m_mediastinoscopyPanel = new QFrame(m_canvas);
    m_mediastinoscopyPanel->setObjectName(QStringLiteral("panel_med"));
    m_canvas->place(m_mediastinoscopyPanel, {labelX, 336, 282, 62}, Anchor::TopLeft);
    addLabel(m_mediastinoscopyPanel, "Label10", QString(), {4, 4, 274, 18}, "group"); // clear of the frame
    for (int c = 0; c < 3; ++c) {
        static const char *const names[] = {"sb_med0", "sb_med1", "sb_med2"};
        addOption(m_mediastinoscopyPanel, Group::MediastinoscopyResult, names[c], results[c], c + 1,
                  QRect(buttonX - labelX + c * 62, 24, 60, 33));
    }
    m_mediastinoscopyPanel->hide();
}

void MainWindow::buildResultBand()
{
    addLabel(m_canvas, "tt12", QString(), {27, 420, 600, 20}, "column");
    m_progress = new QProgressBar(m_canvas);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    m_canvas->place(m_progress, {27, 444, 600, 20});

    auto *reset = new QPushButton(m_canvas);
    reset->setObjectName(QStringLiteral("b1"));
    // Enter on the focused button presses it, as Space does.
    reset->setAutoDefault(true);
    m_canvas->place(reset, {637, 441, 100, 26});
    connect(reset, &QPushButton::clicked, this, &MainWindow::resetInputs);

    m_marker = new QLabel(m_canvas);
    m_marker->setObjectName(QStringLiteral("imgcursor"));
    m_canvas->place(m_marker, {markerLeft(4), 466, 19, 14}, AnchoredCanvas::Anchor::Bottom);
    m_marker->setPixmap(resultMarker());
    m_marker->setAccessibleName(QStringLiteral("Estimate marker"));

    m_resultFrame = new QFrame(m_canvas);
    m_resultFrame->setObjectName(QStringLiteral("Shape2"));
    m_canvas->place(m_resultFrame, {27, 484, 715, 130});
    m_title = addLabel(m_resultFrame, "lbl_titolo", QString(), {12, 12, 580, 24}, "resultTitle");
    m_comment = addLabel(m_resultFrame, "lbl_testo", QString(), {12, 42, 575, 60}, "resultText");
    m_comment->setWordWrap(true);
    m_comment->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_square = new ResultSquare(m_resultFrame);
    m_square->setGeometry(604, 32, 97, 65);
    m_square->percentLabel()->setProperty("role", QStringLiteral("percent"));
}

void MainWindow::buildDatabaseRegion()
{
    addLabel(m_canvas, "Label4", QStringLiteral("Database"), {765, 44, 120, 24}, "title");
    m_count = addLabel(m_canvas, "Label7", QStringLiteral("DB di 0 reperti"), {880, 48, 300, 18}, "note");
    m_count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_db = new QListView(m_canvas);
    m_db->setObjectName(QStringLiteral("DB"));
    m_reports = new ReportDatabase(m_db);
    m_db->setModel(m_reports);
    m_db->setItemDelegate(new ReportItemDelegate(m_db));
    m_db->setUniformItemSizes(true); // a million entries scroll without measuring each
    m_db->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_db->setSelectionMode(QAbstractItemView::SingleSelection);
    m_db->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // On a selection, not on a new current entry: Tab into the list makes its first entry current without selecting
    // it, and must not overwrite the inputs being typed with that entry.
    connect(m_db->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selected) {
                if (!m_selectingByProgram && !selected.isEmpty())
                    selectReport(selected.indexes().first().row());
            });
    // A click on the entry that is selected already changes no selection, and loads it all the same: it brings the
    // report back after the inputs were changed.
    connect(m_db, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (index.row() == std::exchange(m_pressedSelectedRow, -1) && m_db->selectionModel()->isSelected(index))
            selectReport(index.row());
    });
    m_db->setAccessibleName(QStringLiteral("Database"));
    m_db->setContextMenuPolicy(Qt::CustomContextMenu);
    m_db->installEventFilter(this);
    m_db->viewport()->installEventFilter(this);
    connect(m_db, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_popup->popup(m_db->viewport()->mapToGlobal(pos)); });
    m_canvas->place(m_db, {765, 72, 415, 534}, Anchor::TopAndBottom);

    m_loadOnSelection = new QCheckBox(m_canvas);
    m_loadOnSelection->setObjectName(QStringLiteral("cb_1"));
    m_loadOnSelection->setChecked(true);
    m_canvas->place(m_loadOnSelection, {765, 614, 415, 22});

    m_firstUseHint = new QFrame(m_canvas);
    m_firstUseHint->setObjectName(QStringLiteral("Panel1"));
    m_canvas->place(m_firstUseHint, {785, 96, 375, 112}, Anchor::TopLeft);
    QLabel *bulb = addLabel(m_firstUseHint, "Image3", QString(), {12, 12, 36, 44});
    bulb->setPixmap(lightBulb());
    bulb->setAccessibleName(QStringLiteral("Hint"));
    QLabel *first = addLabel(m_firstUseHint, "lbl_first", QString(), {58, 10, 305, 62});
    first->setWordWrap(true);
    first->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *ok = new QPushButton(QStringLiteral("Ok"), m_firstUseHint);
    ok->setObjectName(QStringLiteral("Button2"));
    ok->setAutoDefault(true);
    ok->setGeometry(297, 76, 66, 26);
    connect(ok, &QPushButton::clicked, m_firstUseHint, &QWidget::hide);

    m_mouseHint = new QLabel(m_canvas);
    m_mouseHint->setObjectName(QStringLiteral("pp"));
    m_mouseHint->setPixmap(mouseMenuHint());
    m_mouseHint->setAccessibleName(QStringLiteral("Menu: right-click the list"));
    m_mouseHint->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_canvas->place(m_mouseHint, {1075, 236, 90, 96}, Anchor::TopLeft);

    // The hint lies over the top of the list: its Ok comes before the list, the check box under the list after it.
    setTabOrder(ok, m_db);
    setTabOrder(m_db, m_loadOnSelection);
}

// ---------------------------------------------------------------------------------------------- inputs

StagingInputs MainWindow::stagingInputs() const
{
    StagingInputs in;
    auto codeOf = [this](Group group) {
        const int id = m_groups[static_cast<int>(group)]->checkedId();
        return id < 0 ? 0 : id;
    };
    in.location = codeOf(Group::Location);
    in.size = codeOf(Group::Size);
    in.pleuralContact = codeOf(Group::PleuralContact);
    in.histology = codeOf(Group::Histology);
    in.cea = codeOf(Group::Cea);
    in.hilarNodes = codeOf(Group::HilarNodes);
    in.ctResult = codeOf(Group::CtResult);
    in.petResult = codeOf(Group::PetResult);
    in.tbnaResult = codeOf(Group::TbnaResult);
    in.ebusResult = codeOf(Group::EbusResult);
    in.mediastinoscopyResult = codeOf(Group::MediastinoscopyResult);
    in.tnmT = m_t->currentText();
    in.tnmN = m_n->currentText();
    in.tnmM = m_m->currentText();
    in.id = m_id->text();
    return in;
}

void MainWindow::selectByCode(Group group, int code)
{
    if (QAbstractButton *button = m_groups[static_cast<int>(group)]->button(code))
        button->setChecked(true);
}

void MainWindow::selectTnmByText(QComboBox *list, const QString &text)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    const QString item = matchTnmItem(items, text);
    list->setCurrentIndex(item.isEmpty() ? -1 : list->findText(item, Qt::MatchExactly));
}

void MainWindow::setStagingInputs(const StagingInputs &in)
{
    for (int g = 0; g < GroupCount; ++g)
        selectByCode(static_cast<Group>(g), in.code(static_cast<Group>(g)));
    m_id->setText(in.id);
    selectTnmByText(m_t, in.tnmT);
    selectTnmByText(m_n, in.tnmN);
    selectTnmByText(m_m, in.tnmM);
}

void MainWindow::resetInputs()
{
    for (Group group : {Group::Location, Group::Size, Group::PleuralContact, Group::Histology, Group::Cea,
                        Group::HilarNodes, Group::CtResult, Group::PetResult, Group::TbnaResult, Group::EbusResult})
        selectByCode(group, 1);
    m_id->clear();
    m_tnmOk->hide();
    for (QComboBox *list : {m_t, m_n, m_m})
        list->setCurrentIndex(0);
    selectByCode(Group::MediastinoscopyResult, code::NotDone);
    runEstimate();
}

void MainWindow::optionClicked(Group group, int code)
{
    if ((group == Group::TbnaResult || group == Group::EbusResult) && code != code::NotDone)
        petCtCheck(group);
    runEstimate();
}

void MainWindow::petCtCheck(Group clicked)
{
    if (stagingInputs().petResult != code::NotDone)
        return;
    if (!m_petPrompt->ask())
        selectByCode(clicked, code::NotDone);
}

// ---------------------------------------------------------------------------------------------- estimate

void MainWindow::setSettingsWindow(SettingsWindow *window)
{
    m_settingsWindow = window;
    if (window) {
        window->setSettings(m_localSettings);
        window->setSettingsPath(settingsPath());
        window->setProxyKeyFolder(proxyKeyFolder());
        window->setStatusSink([this](const QString &text) { setStatus(text); });
        window->setProxyEnabledText([this] { return m_texts.text("txt_proxy_enabled"); });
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

TestAccuracies MainWindow::accuracies() const
{
    return m_settingsWindow ? m_settingsWindow->accuracies() : m_localSettings.accuracies;
}

LocalSettings MainWindow::localSettings() const
{
    return m_settingsWindow ? m_settingsWindow->settings() : m_localSettings;
}

void MainWindow::runEstimate()
{
    const StagingInputs in = stagingInputs();
    updatePathway(in);
    EstimateTrace trace;
    m_currentEstimate = orbika::runEstimate(in, accuracies(), &trace);
    const QString decimalPoint = QLocale().decimalPoint();
    const QChar point = decimalPoint.isEmpty() ? u'.' : decimalPoint.at(0);
    m_logWindow->setLines(estimateLog(trace, m_verbose->isChecked(), point));
    m_logWindow->setChart(trace, point);
    showEstimate();
}

void MainWindow::updatePathway(const StagingInputs &in)
{
    const PathwayIndicator pathway = pathwayIndicator(in, m_pathwayBar->height());
    m_pathwayFill->setGeometry(0, 0, m_pathwayBar->width(), pathway.fillHeight);
    m_greyHead->setVisible(pathway.greyHeadVisible);
}

void MainWindow::showEstimate()
{
    const EstimateDisplay d = describeEstimate(m_currentEstimate, stagingInputs());
    m_currentEstimate = d.value;
    m_square->percentLabel()->setText(d.showPercent ? QString::number(d.percent) + u'%' : QString());
    m_progress->setValue(d.percent);
    const ResultBandGeometry geometry{15, m_progress->width(), m_resultFrame->x()};
    m_marker->move(markerLeft(m_progress->value(), geometry), m_marker->y());
    m_square->setColour(bandColour(d.colour));
    m_comment->setText(m_texts.text(d.commentKey));
    m_title->setText(m_texts.text(d.titleKey));
    emit estimateShown();
}

void MainWindow::checkTnm()
{
    if (m_t && m_n && m_tnmOk)
        m_tnmOk->setVisible(orbika::checkTnm(m_t->currentText(), m_n->currentText()));
}

void MainWindow::showStageGroup()
{
    if (!m_t || !m_n || !m_m || !m_stage)
        return;
    const std::optional<Language> language = m_texts.language();
    if (!language)
        return;
    const StageGroup stage = pathologicStageGroup(m_t->currentText(), m_n->currentText(), m_m->currentText());
    const QString label = stageGroupLabel(stage, *language);
    const QString note = stageGroupNote(stage, *language);
    m_stage->setText(label);
    m_stage->setAccessibleName(label);
    m_stage->setToolTip(note);
    m_stage->setAccessibleDescription(note);
}

void MainWindow::testResult()
{
    const QString answer =
        Dialogs::inputText(this, QStringLiteral("Input Box"), QStringLiteral("RES"), QStringLiteral("50"))
            .value_or(QStringLiteral("50"));
    bool ok = false;
    const int value = answer.trimmed().toInt(&ok);
    if (!ok) {
        Dialogs::error(this, m_texts.text("txt_not_whole_number").arg(answer));
        return;
    }
    m_currentEstimate = value;
    showEstimate();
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
    showStageGroup();
    if (auto *entries = qobject_cast<ReportItemDelegate *>(m_db->itemDelegate())) {
        entries->setLanguage(*language);
        m_db->viewport()->update();
    }
    update();
}

void MainWindow::refreshReportCount()
{
    const int count = m_db->model()->rowCount();
    m_count->setText(QStringLiteral("%1 %2 %3")
                         .arg(m_texts.text("txt_db_count_prefix"))
                         .arg(count)
                         .arg(m_texts.text("txt_db_count_suffix")));
}

// ---------------------------------------------------------------------------------------------- reports

QString MainWindow::composeReportText() const
{
    return orbika::composeReportText(stagingInputs(), m_accountName, shortDateToday());
}

QString MainWindow::makeReportCode()
{
    return tryMakeReportCode().value_or(QString());
}

std::optional<QString> MainWindow::tryMakeReportCode()
{
    const QString text = composeReportText();
    if (!isLatin1(text)) {
        // A report carries 8-bit characters only; changing the ID behind the user's back would lose it. The ID and
        // the account are the only free texts in it.
        setStatus(m_texts.text(isLatin1(m_id->text()) ? "txt_account_not_8bit" : "txt_id_not_8bit"));
        m_currentReportCode.clear();
        return std::nullopt;
    }
    m_currentReportCode = scramble(text, m_scramblerKey, 0, 0);
    return m_currentReportCode;
}

bool MainWindow::replaceAngleBracketsInId()
{
    QString id = m_id->text();
    id.replace(u'<', u'-');
    id.replace(u'>', u'-');
    if (id != m_id->text())
        m_id->setText(id);
    if (trimControl(id).isEmpty()) {
        Dialogs::inform(this, m_texts.text("txt_id_empty_save"));
        return false;
    }
    return true;
}

std::optional<QString> MainWindow::roundTripCurrentReport()
{
    const std::optional<QString> code = tryMakeReportCode();
    if (!code)
        return std::nullopt;
    return unscramble(*code, m_scramblerKey);
}

void MainWindow::selectByProgram(int row)
{
    m_selectingByProgram = true;
    m_db->setCurrentIndex(m_reports->index(row));
    m_selectingByProgram = false;
}

int MainWindow::selectedReport() const
{
    const QModelIndexList selected = m_db->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void MainWindow::appendCurrentReport()
{
    if (!replaceAngleBracketsInId())
        return;
    const std::optional<QString> entry = roundTripCurrentReport();
    if (!entry)
        return;
    if (!entry->contains(QLatin1String("<id_>")) || !entry->contains(QLatin1String("<end!>"))) {
        setStatus(m_texts.text("txt_invalid_code"));
        m_currentReportCode.clear();
        return;
    }
    m_reports->append(entry->toLatin1());
    selectByProgram(int(m_reports->count()) - 1);
    setStatus(m_texts.text("txt_report_loaded"));
    m_unsavedChanges = true;
    refreshReportCount();
}

void MainWindow::overwriteSelectedReport()
{
    if (!replaceAngleBracketsInId())
        return;
    const int row = selectedReport();
    if (row < 0) {
        Dialogs::inform(this, m_texts.text("txt_no_report_selected"));
        return;
    }
    if (!Dialogs::confirm(this, m_texts.text("txt_confirm_overwrite"), true))
        return;
    const std::optional<QString> entry = roundTripCurrentReport();
    if (!entry)
        return;
    m_reports->replace(row, entry->toLatin1());
    setStatus(m_texts.text("txt_report_loaded"));
}

void MainWindow::deleteSelectedReport()
{
    const int row = selectedReport();
    if (row >= 0) {
        m_selectingByProgram = true;
        m_reports->remove(row);
        m_db->selectionModel()->clear();
        m_selectingByProgram = false;
    }
    refreshReportCount();
}

void MainWindow::clearDatabase()
{
    // "No" keeps the list and the flag as they were: clearing the flag would let unsaved work go unwarned.
    if (Dialogs::confirm(this, m_texts.text("txt_confirm_clear"), true)) {
        m_reports->clear();
        m_unsavedChanges = false;
    }
    refreshReportCount();
}

void MainWindow::selectReport(int row)
{
    if (row < 0 || !m_loadOnSelection->isChecked())
        return;
    StagingInputs inputs = stagingInputs();
    loadReportText(QString::fromLatin1(m_reports->entry(row)), inputs);
    setStagingInputs(inputs);
    checkTnm();
    runEstimate();
}

// ---------------------------------------------------------------------------------------------- files

namespace {

// A busy indicator for work on big files; nothing for small ones.
std::unique_ptr<QProgressDialog> busyIndicator(QWidget *parent, const QString &label, qint64 bytes)
{
    constexpr qint64 Big = 4 * 1024 * 1024;
    if (bytes < Big)
        return nullptr;
    auto dialog = std::make_unique<QProgressDialog>(label, QString(), 0, 0, parent);
    dialog->setObjectName(QStringLiteral("progress"));
    dialog->setWindowTitle(QString::fromLatin1(ApplicationTitle)); // as a message box has
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinimumDuration(0);
    dialog->show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return dialog;
}

} // namespace

void MainWindow::saveDatabaseFile()
{
    const std::optional<QString> path =
        Dialogs::fileToSave(this, QStringLiteral("SaveDialog1"), QString(),
                            QStringLiteral("DB ORBIKA criptato (*.eod)"), QStringLiteral("eod"));
    if (!path)
        return;
    const auto busy =
        busyIndicator(this, m_texts.text("txt_busy_saving").arg(QFileInfo(*path).fileName()), m_reports->count() * 200);
    const FileSaveResult saved = orbika::saveDatabaseFile(*path, m_reports->entries(), m_scramblerKey.toLatin1());
    if (!saved.ok) {
        Dialogs::error(this, databaseSaveMessage(messageLanguage(), *path, saved, m_scramblerKey));
        return;
    }
    Dialogs::rememberFile(QStringLiteral("SaveDialog1"), *path);
    m_unsavedChanges = false;
}

void MainWindow::loadDatabaseFile()
{
    const std::optional<QString> path = Dialogs::fileToOpen(
        this, QStringLiteral("OpenDialog1"),
        QStringLiteral("Tutti i DB supportati (*.eod *.orb);;DB ORBIKA aperto (*.orb);;DB Orbika criptato (*.eod)"),
        QStringLiteral("orb"));
    if (path)
        loadDatabaseFile(*path);
}

bool MainWindow::loadDatabaseFile(const QString &path)
{
    DatabaseLoadResult loaded;
    {
        const auto busy =
            busyIndicator(this, UiTexts::text(messageLanguage(), "txt_busy_loading").arg(QFileInfo(path).fileName()),
                          QFileInfo(path).size());
        loaded = orbika::loadDatabaseFile(path, m_scramblerKey.toLatin1());
    }
    if (!loaded.ok) {
        // The list, the flag and the inputs stay as they were.
        Dialogs::error(this, databaseLoadMessage(messageLanguage(), path, loaded));
        return false;
    }
    m_selectingByProgram = true;
    m_reports->setEntries(std::move(loaded.entries));
    m_selectingByProgram = false;
    refreshReportCount();
    m_unsavedChanges = false;
    resetInputs();
    if (const QString note = databaseLoadMessage(messageLanguage(), path, loaded); !note.isEmpty())
        Dialogs::inform(this, note);
    return true;
}

void MainWindow::exportCsv()
{
    const std::optional<QString> path = Dialogs::fileToSave(
        this, QStringLiteral("saveCSV"), QString(), QStringLiteral("File CSV Excel (*.csv)"), QStringLiteral("csv"));
    if (!path)
        return;
    // Each row is computed on its own: the calculator and its inputs are not touched.
    const auto busy = busyIndicator(this, m_texts.text("txt_busy_exporting").arg(QFileInfo(*path).fileName()),
                                    m_reports->count() * 200);
    const QByteArray csv = orbika::exportCsv(m_reports->entries(), accuracies(), shortDateToday());
    const FileSaveResult saved = saveCsvFile(*path, csv);
    if (!saved.ok) {
        Dialogs::error(this, fileSaveMessage(messageLanguage(), *path, saved));
        return;
    }
    Dialogs::rememberFile(QStringLiteral("saveCSV"), *path);
}

// ---------------------------------------------------------------------------------------------- exchange

ImportWindow *MainWindow::importWindow()
{
    if (!m_importWindow)
        m_importWindow = new ImportWindow(this);
    return m_importWindow;
}

void MainWindow::copyReportCode()
{
    const QString code = makeReportCode();
    if (code.isEmpty())
        return; // the status line says why
    QGuiApplication::clipboard()->setText(code);
    QApplication::beep();
    setStatus(m_texts.text("txt_report_to_clipboard"));
}

void MainWindow::saveReportTextFile()
{
    const QString code = makeReportCode();
    if (code.isEmpty())
        return;
    const std::optional<QString> path =
        Dialogs::fileToSave(this, QStringLiteral("SaveTextFileDialog1"), reportFileName(m_id->text()),
                            QStringLiteral("*.txt"), QStringLiteral("txt"));
    if (!path)
        return;
    const FileSaveResult saved = saveFileWhole(*path, code.toLatin1());
    if (!saved.ok) {
        Dialogs::error(this, fileSaveMessage(messageLanguage(), *path, saved));
        return;
    }
    Dialogs::rememberFile(QStringLiteral("SaveTextFileDialog1"), *path);
    setStatus(m_texts.text("txt_report_saved_text"));
}

void MainWindow::importReportCode()
{
    ImportWindow *window = importWindow();
    window->move(frameGeometry().center() - QPoint(window->width() / 2, window->height() / 2));
    if (window->exec() == QDialog::Accepted) {
        m_currentReportCode = window->code();
        const QString decoded = unscramble(m_currentReportCode, m_scramblerKey);
        if (decoded.contains(QLatin1String("<id_>")) && decoded.contains(QLatin1String("<end!>"))) {
            StagingInputs inputs = stagingInputs();
            loadReportText(decoded, inputs);
            setStagingInputs(inputs);
            checkTnm();
            setStatus(m_texts.text("txt_report_loaded"));
        } else {
            setStatus(m_texts.text("txt_invalid_code"));
            m_currentReportCode.clear();
        }
    }
    runEstimate();
}

// ---------------------------------------------------------------------------------------------- settings

void MainWindow::loadLocalSettings()
{
    m_timer1->stop();
    const QString path = settingsPath();
    LocalSettings read = localSettings();
    const ProxyPasswordProtection protection(proxyKeyFolder());
    const SettingsReadResult result = readLocalSettings(path, read, &protection);
    auto keep = [this](const LocalSettings &settings) {
        if (m_settingsWindow)
            m_settingsWindow->setSettings(settings);
        else
            m_localSettings = settings;
    };
    switch (result.status) {
    case SettingsReadResult::Status::TooShort:
        m_startupStatusKey = "txt_status_load_failed";
        setStatus(m_texts.text(m_startupStatusKey));
        return;
    case SettingsReadResult::Status::BadValue:
    case SettingsReadResult::Status::Unreadable:
        // Lines before the bad one stay applied; the status line keeps its text.
        keep(read);
        Dialogs::error(this, settingsReadMessage(messageLanguage(), path, result));
        return;
    case SettingsReadResult::Status::Loaded:
    case SettingsReadResult::Status::Missing: break;
    }
    keep(read);
    m_startupStatusKey = read.proxyEnabled ? "txt_proxy_enabled" : "txt_status_loaded";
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

// ---------------------------------------------------------------------------------------------- events

bool MainWindow::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate) {
        if (++m_activations == 1) {
            applyLanguage(m_splashLanguage ? m_splashLanguage() : Language::Italian);
            // The start-up load ran before any language was known; say again what it found.
            if (m_startupStatusKey && m_statusLine->text().isEmpty())
                setStatus(m_texts.text(m_startupStatusKey));
        }
    }
    return QMainWindow::event(e);
}

bool MainWindow::mayDiscardUnsavedWork(QWidget *asker)
{
    return !m_unsavedChanges || Dialogs::confirm(asker, m_texts.text("txt_unsaved_exit"));
}

bool MainWindow::closeQuery()
{
    if (m_unsavedChanges)
        return Dialogs::confirm(this, m_texts.text("txt_unsaved_exit"));
    if (m_accountName != QLatin1String("unknown"))
        return Dialogs::confirm(this, m_texts.text("txt_remember_exit"));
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
    m_mediastinoscopyPanel->setVisible(c.mediastinoscopyVisible);
    findChild<QMenu *>(QStringLiteral("hhh"))->menuAction()->setVisible(c.globalMenuVisible);
    findChild<QAction *>(QStringLiteral("hhh2"))->setEnabled(c.consolidateEnabled);
    findChild<QAction *>(QStringLiteral("Checkconnection1"))->setVisible(c.checkConnectionVisible);
    findChild<QAction *>(QStringLiteral("test_res_menu"))->setVisible(c.testResultVisible);
    m_verbose->setVisible(c.verboseVisible);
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

    // A screen reader announces an option with the caption of its group ("TBNA: pos").
    static constexpr std::pair<Group, const char *> groupCaptions[] = {{Group::Location, "tt1"},
                                                                       {Group::Size, "tt2"},
                                                                       {Group::PleuralContact, "tt3"},
                                                                       {Group::Histology, "tt5"},
                                                                       {Group::Cea, "tt6"},
                                                                       {Group::HilarNodes, "tt7"},
                                                                       {Group::CtResult, "Label16"},
                                                                       {Group::PetResult, "Label17"},
                                                                       {Group::TbnaResult, "Label18"},
                                                                       {Group::EbusResult, "Label19"},
                                                                       {Group::MediastinoscopyResult, "Label10"}};
    for (const auto &[group, name] : groupCaptions) {
        const QString caption = m_canvas->findChild<QLabel *>(QString::fromLatin1(name))->text();
        for (QAbstractButton *option : m_groups[static_cast<int>(group)]->buttons())
            option->setAccessibleName(QStringLiteral("%1: %2").arg(caption, option->text()));
    }
}

void MainWindow::openListMenu()
{
    // Under the middle of the selected entry, where a right click on it would open it; else at the list's corner.
    const QRect entry = m_db->visualRect(m_db->currentIndex());
    const QPoint at = m_db->viewport()->rect().contains(entry.center()) ? entry.center() : QPoint(0, 0);
    m_popup->popup(m_db->viewport()->mapToGlobal(at));
}

void MainWindow::clearForSignOut()
{
    setWindowTitle(QString::fromLatin1(ProgramTitle));
    m_reports->clear();
    // setText, not clear(): it also drops the undo history, so the next account cannot get this ID back with Ctrl+Z.
    m_id->setText(QString());
    for (QComboBox *list : {m_t, m_n, m_m})
        list->setCurrentIndex(-1);
    m_verbose->hide();
    refreshReportCount();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::Enter && (watched == m_db || watched == m_db->viewport()) && !m_mouseHint->isHidden())
        m_mouseHint->hide();
    if (watched == m_db && isKeyboardMenuRequest(e)) {
        if (!m_popup->isVisible())
            openListMenu();
        return true;
    }
    if (watched == m_db->viewport() && e->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(e);
        const QModelIndex at = m_db->indexAt(press->position().toPoint());
        const bool selected =
            press->button() == Qt::LeftButton && at.isValid() && m_db->selectionModel()->isSelected(at);
        m_pressedSelectedRow = selected ? at.row() : -1;
    }
    // A right click opens the list's menu for the entry selected before; it must not select another one.
    if (watched == m_db->viewport()
        && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick
            || e->type() == QEvent::MouseButtonRelease)
        && static_cast<QMouseEvent *>(e)->button() == Qt::RightButton)
        return true;
    return QMainWindow::eventFilter(watched, e);
}

// ---------------------------------------------------------------------------------------------- the server

void MainWindow::setTransferWindow(TransferWindow *window)
{
    m_transferWindow = window;
    connect(window, &TransferWindow::saveRequested, this, &MainWindow::btn_saveClick, Qt::UniqueConnection);
}

TransferWindow *MainWindow::transferWindow()
{
    if (!m_transferWindow)
        setTransferWindow(new TransferWindow(this));
    return m_transferWindow;
}

QString MainWindow::transferFolder() const
{
    return m_transferFolder.isEmpty() ? transferWorkingFolder() : m_transferFolder;
}

Language MainWindow::messageLanguage() const
{
    if (const std::optional<Language> applied = m_texts.language())
        return *applied;
    return m_splashLanguage ? m_splashLanguage() : Language::Italian;
}

TransferContext MainWindow::transferContext(TransferView &view) const
{
    TransferContext context;
    context.server = m_server;
    // The proxy as the settings window's controls hold it now.
    const LocalSettings settings = localSettings();
    context.proxy.enabled = settings.proxyEnabled;
    context.proxy.host = settings.proxyHost;
    context.proxy.port = settings.proxyPort;
    context.proxy.user = settings.proxyUser;
    context.proxy.password = settings.proxyPassword;
    context.language = m_texts.language().value_or(Language::English);
    context.scramblerKey = m_scramblerKey.toLatin1();
    context.workingFolder = transferFolder();
    context.view = &view;
    return context;
}

bool MainWindow::isConsolidated() const
{
    return orbika::isConsolidated(m_reports->entries());
}

void MainWindow::nnn1Click()
{
    if (isConsolidated()
        && !Dialogs::confirm(this,
                             QStringLiteral("Attenzione! il DB corrente è un DB consolidato. Se procedi "
                                            "salverai tutto sul DB del singolo utente ")
                                 + upperAsciiLetters(m_accountName)))
        return;
    if (!Dialogs::confirm(this, m_texts.text("txt_confirm_upload")))
        return;
    uploadDatabase();
}

void MainWindow::uploadDatabase()
{
    if (m_reports->count() == 0) {
        Dialogs::inform(this, m_texts.text("txt_db_empty_upload"));
        return;
    }
    m_lastUploadName = buildUploadName(m_accountName, QDateTime::currentDateTime());
    WindowTransferView view(transferWindow(), this);
    const FileSaveResult written = writeUploadFile(transferContext(view), m_reports->entries());
    if (!written.ok) {
        Dialogs::error(this, transferErrorMessage(transferContext(view).language, written.message));
        return;
    }
    transferWindow()->findChild<QPushButton *>(QStringLiteral("btn_save"))->click();
}

void MainWindow::btn_saveClick()
{
    WindowTransferView view(transferWindow(), this);
    const TransferContext context = transferContext(view);
    const QString account = m_accountName;
    const QString name = m_lastUploadName;
    UploadResult result;
    runWithoutInput([&] { result = runUpload(context, account, name); });
    if (result.ok)
        m_unsavedChanges = false;
}

void MainWindow::nnn2Click()
{
    if (m_reports->count() == 0) {
        downloadFromServer(false);
        return;
    }
    if (Dialogs::confirm(this, m_texts.text("txt_confirm_download")))
        downloadFromServer(false);
    resetInputs();
}

void MainWindow::downloadFromServer(bool consolidate)
{
    WindowTransferView view(transferWindow(), this);
    const TransferContext context = transferContext(view);
    if (consolidate) {
        ConsolidationResult result;
        runWithoutInput([&] { result = runConsolidation(context); });
        // Replaced only when every folder was merged: an error leaves the local database and its flag alone.
        if (result.ok) {
            m_reports->setEntries(std::move(result.entries));
            m_unsavedChanges = false;
        }
        refreshReportCount();
        return;
    }
    const QString account = m_accountName;
    DownloadResult result;
    runWithoutInput([&] { result = runDownload(context, account); });
    if (result.status == DownloadResult::Status::Downloaded) {
        m_reports->setEntries(std::move(result.entries));
        refreshReportCount();
    }
}

void MainWindow::hhh2Click()
{
    if (m_unsavedChanges && !Dialogs::confirm(this, m_texts.text("txt_confirm_download")))
        return;
    downloadFromServer(true);
}

void MainWindow::Azzerratuttiidatabase1Click()
{
    if (Dialogs::confirm(this,
                         QStringLiteral("Questo eliminerà definitivamente tutti i DB di tutti gli utenti!\n\r"
                                        "Di fatto azzererai tutta la raccolta dati.\n\rSei sicuro?")))
        wipeServerDatabases();
}

void MainWindow::wipeServerDatabases()
{
    WindowTransferView view(transferWindow(), this);
    const TransferContext context = transferContext(view);
    runWithoutInput([&] { runWipe(context); });
    refreshReportCount();
}

void MainWindow::rep1Click()
{
    submitReport(QStringLiteral("sendtocura.htm"));
}

void MainWindow::submitReport(const QString &page)
{
    const std::optional<QString> code = tryMakeReportCode();
    if (!code)
        return;
    if (idIsBlank(m_id->text())) {
        Dialogs::inform(this, m_texts.text("txt_id_empty_send"));
        return;
    }
    emit urlRequested(submissionUrl(m_server.siteUrl, page, m_accountName, m_id->text(), m_accountEmail, *code));
    setStatus(m_texts.text("txt_web_request_sent"));
}

void MainWindow::Checkconnection1Click()
{
    const ServerSettings server = m_server;
    ConnectionCheckResult result;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    runWithoutInput([&] {
        result = checkConnection(server.publicProbeHost, server.siteProbeHost, server.dbProbeHost, server.probePort);
    });
    QGuiApplication::restoreOverrideCursor();
    Dialogs::inform(this, connectionCheckMessage(result));
}

} // namespace orbika::ui
